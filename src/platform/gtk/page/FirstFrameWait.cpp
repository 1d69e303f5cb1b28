#include "FirstFrameWait.h"

#include <utility>

#include "../../Timeline.h"

namespace platform::gtk {

namespace {
// How long the first view waits for its window's first frame before it starts the engine anyway.
constexpr std::chrono::milliseconds kLongestWaitForFirstFrame{3000};
}  // namespace

FirstFrameWait::FirstFrameWait(GtkWidget* drawn, std::function<void()> afterFirstFrame)
    : m_afterFirstFrame(std::move(afterFirstFrame)) {
    m_signals.Connect(drawn, "draw", +[](GtkWidget*, cairo_t*, gpointer self) -> gboolean {
        auto* wait = static_cast<FirstFrameWait*>(self);
        Milestone("first frame drawn, web engine starting");
        wait->m_signals.DisconnectAll();
        if (!wait->m_run.IsPending()) {
            // As soon as the frame is out: at idle priority the start waited 50 to 150 ms
            // behind the window's other first work, all of it less urgent than the page.
            wait->m_run.RunAtIdle([wait] { wait->Finish(); }, G_PRIORITY_DEFAULT);
        }
        return FALSE;
    }, this);
    m_fallback.RunAfter(kLongestWaitForFirstFrame, [this] { Finish(); });
}

void FirstFrameWait::Stop() {
    m_signals.DisconnectAll();
    m_run.Cancel();
    m_fallback.Cancel();
}

void FirstFrameWait::Finish() {
    Stop();
    // Once only; what runs may free this wait, so nothing of it is touched after.
    if (auto run = std::exchange(m_afterFirstFrame, nullptr)) {
        run();
    }
}

}  // namespace platform::gtk
