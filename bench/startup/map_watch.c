/* Prints one line per window mapped on the X root ("map WINDOW OVERRIDE_REDIRECT MS", MS
 * on CLOCK_REALTIME in milliseconds), so the benchmark can tell when a program's first
 * window reached the screen without polling. A window manager maps its frame on the root
 * right after the program's own window, so a frame's map is the program's. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

int main(void) {
    Display *display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "map_watch: cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            const double ms = now_ms();
            printf("map %lu %d %.3f\n", event.xmap.window, event.xmap.override_redirect ? 1 : 0, ms);
            fflush(stdout);
        }
    }
}
