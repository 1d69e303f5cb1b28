#include "GlRendererProbe.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace platform::gtk {

namespace {

using DisplayKind = EglRendererQuery::DisplayKind;

// Far more than a working driver needs (some 40 ms here), short enough that a hand-off to the
// game window is never held up long by one that hangs.
constexpr auto kLongestWait = std::chrono::seconds(2);

DisplayKind KindOf(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) {
        return DisplayKind::X11;
    }
#endif
#ifdef GDK_WINDOWING_WAYLAND
    if (GDK_IS_WAYLAND_DISPLAY(display)) {
        return DisplayKind::Wayland;
    }
#endif
    return DisplayKind::Other;
}

}  // namespace

struct GlRendererProbe::Shared {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    GlRendererReport report;
    std::chrono::milliseconds took{0};
    EglRendererQuery query;  // the thread's alone until done
};

void GlRendererProbe::Answer(Shared& shared, GlRendererReport report, Clock::time_point started) {
    const std::lock_guard lock(shared.mutex);
    shared.report = std::move(report);
    shared.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    shared.done = true;
    shared.answered.notify_all();
}

void GlRendererProbe::Ask(std::shared_ptr<Shared> shared, EglRendererQuery::DisplayKind kind,
                          std::string name) noexcept {
    pthread_setname_np(pthread_self(), "gl-probe");
    const auto started = Clock::now();
    GlRendererReport report;
    try {
        report = shared->query.Ask(kind, name);
    } catch (...) {
        report = {GlRendererReport::Kind::Unknown, "asking the display failed"};
    }
    Answer(*shared, std::move(report), started);
}

GlRendererProbe::GlRendererProbe(GdkDisplay* display) : m_shared(std::make_shared<Shared>()) {
    const DisplayKind kind = display != nullptr ? KindOf(display) : DisplayKind::Other;
    const char* name = display != nullptr ? gdk_display_get_name(display) : nullptr;
    // Detached: a driver that hangs must not hold up the client's exit. The thread reaches
    // what it uses through the shared state, which lives as long as either of them.
    try {
        std::thread(Ask, m_shared, kind, std::string(name != nullptr ? name : "")).detach();
    } catch (const std::system_error&) {
        Answer(*m_shared, {GlRendererReport::Kind::Unknown, "no thread to ask the display in"}, Clock::now());
    }
}

GlRendererProbe::~GlRendererProbe() = default;

GlRendererReport GlRendererProbe::Report() {
    std::unique_lock lock(m_shared->mutex);
    if (!m_shared->answered.wait_for(lock, kLongestWait, [this] { return m_shared->done; })) {
        return {GlRendererReport::Kind::NoGl, "the GL driver did not answer within 2 s"};
    }
    return m_shared->report;
}

std::chrono::milliseconds GlRendererProbe::Took() const {
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->took;
}

}  // namespace platform::gtk
