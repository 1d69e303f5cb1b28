#include "PressWatch.h"

#include <algorithm>
#include <vector>

namespace platform::gtk {

namespace {
// The watches living now, in the order they came; on the main thread only.
std::vector<PressWatch*>& Watches() {
    static std::vector<PressWatch*> watches;
    return watches;
}

bool IsPress(GdkEventType type) {
    switch (type) {
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
        case GDK_KEY_PRESS:
        case GDK_KEY_RELEASE:
        case GDK_SCROLL:
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_END: return true;
        default: return false;
    }
}
}  // namespace

PressWatch::PressWatch(Seen seen, gpointer data) : m_seen(seen), m_data(data) {
    // Left in place when the last watch goes: with none it hands every event to GTK, as GTK's
    // own handler does.
    if (Watches().empty()) {
        gdk_event_handler_set(&PressWatch::Handle, nullptr, nullptr);
    }
    Watches().push_back(this);
}

PressWatch::~PressWatch() {
    auto& watches = Watches();
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void PressWatch::Handle(GdkEvent* event, gpointer) {
    if (IsPress(event->type)) {
        // A watch told neither starts nor ends one: boxes come and go in GTK's handling below.
        for (const PressWatch* watch : Watches()) {
            watch->m_seen(event->any.window, watch->m_data);
        }
    }
    gtk_main_do_event(event);
}

}  // namespace platform::gtk
