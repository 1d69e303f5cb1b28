#include "FirstFrameWait.h"

#include <utility>

#include "../Timeline.h"

namespace platform::gtk {

namespace {
// How long the first view waits for its window's first frame before it starts the engine anyway.
constexpr guint kLongestWaitForFirstFrameMs = 3000;
}  // namespace

FirstFrameWait::FirstFrameWait(GtkWidget* drawn, std::function<void()> afterFirstFrame)
    : m_afterFirstFrame(std::move(afterFirstFrame)) {
    m_signals.Connect(drawn, "draw", +[](GtkWidget*, cairo_t*, gpointer self) -> gboolean {
        auto* wait = static_cast<FirstFrameWait*>(self);
        Milestone("first frame drawn, web engine starting");
        wait->m_signals.DisconnectAll();
        if (wait->m_runSource == 0) {
            // As soon as the frame is out: at idle priority the start waited 50 to 150 ms
            // behind the window's other first work, all of it less urgent than the page.
            wait->m_runSource = g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer data) -> gboolean {
                auto* waiting = static_cast<FirstFrameWait*>(data);
                waiting->m_runSource = 0;
                waiting->Finish();
                return G_SOURCE_REMOVE;
            }, wait, nullptr);
        }
        return FALSE;
    }, this);
    m_fallbackSource = g_timeout_add(kLongestWaitForFirstFrameMs, +[](gpointer self) -> gboolean {
        auto* wait = static_cast<FirstFrameWait*>(self);
        wait->m_fallbackSource = 0;
        wait->Finish();
        return G_SOURCE_REMOVE;
    }, this);
}

void FirstFrameWait::Stop() {
    m_signals.DisconnectAll();
    for (guint* source : {&m_runSource, &m_fallbackSource}) {
        if (*source != 0) {
            g_source_remove(*source);
            *source = 0;
        }
    }
}

void FirstFrameWait::Finish() {
    Stop();
    // Once only; what runs may free this wait, so nothing of it is touched after.
    if (auto run = std::exchange(m_afterFirstFrame, nullptr)) {
        run();
    }
}

}  // namespace platform::gtk
