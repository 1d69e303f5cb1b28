/* The floor of the start-up benchmark: the least a GTK 3 + WebKitGTK 4.1 program does to
 * show a page. One window, one web view with the engine's default settings, the URL given
 * on the command line; the game entry goes ahead inside the same view. Each page has the
 * size it has in the client: the sign-in page that of the launcher's sign-in view, the game
 * the whole screen (the game window is maximised), so that both draw as much. With
 * --software the view draws without the GPU (hardware acceleration policy "never"), the one
 * setting that differs: where GL is rendered in software, that is the quicker way. The play
 * benchmark also asks for --no-webgl: a game then falls back to its 2D renderer, as it does
 * in a browser that offers no WebGL on a software GL. */
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

/* The client's sign-in view. */
enum { SIGNIN_WIDTH = 682, SIGNIN_HEIGHT = 351 };

static gboolean on_decide_policy(WebKitWebView *view, WebKitPolicyDecision *decision,
                                 WebKitPolicyDecisionType type, gpointer window) {
    (void)view;
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        return FALSE;
    }
    /* Look at the address as the client does before it takes over the entry, then let the
     * navigation go on: that is the cheapest possible hand-off. */
    WebKitNavigationAction *action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char *uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri != NULL && strstr(uri, "play.htm") != NULL) {
        gtk_window_maximize(GTK_WINDOW(window));
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    return FALSE;
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    gboolean software = FALSE;
    gboolean webgl = TRUE;
    int first = 1;
    for (; first < argc - 1; ++first) {
        if (strcmp(argv[first], "--software") == 0) {
            software = TRUE;
        } else if (strcmp(argv[first], "--no-webgl") == 0) {
            webgl = FALSE;
        } else {
            break;
        }
    }
    if (first != argc - 1) {
        g_printerr("usage: %s [--software] [--no-webgl] URL\n", argv[0]);
        return 2;
    }
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "floor");
    gtk_window_set_default_size(GTK_WINDOW(window), SIGNIN_WIDTH, SIGNIN_HEIGHT);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    GtkWidget *view = webkit_web_view_new();
    WebKitSettings *settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    if (software) {
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    if (!webgl) {
        webkit_settings_set_enable_webgl(settings, FALSE);
    }
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), window);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
