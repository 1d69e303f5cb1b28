#include "GlRendererProbe.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace platform::gtk {

namespace {

using DisplayKind = EglRendererQuery::DisplayKind;

// One frame: the answer is wanted on the main thread, which must never stop for a driver (a
// second start asks it to bring its window forward, and is told it does not respond when it
// waits). A working driver answers in 20 to 100 ms here, long before the first game view.
constexpr auto kLongestWait = std::chrono::milliseconds(16);
// At exit, for a thread still loading a slow driver (a client closed in its first moments).
constexpr auto kLongestWaitAtExit = std::chrono::seconds(1);

std::atomic<bool> threadLeftBehind{false};

// For the end-to-end tests only (VARNHOLT_TEST_GL_PROBE=hang), since a hung driver cannot be
// had on demand: a driver that does not answer until the process starts ending, and then
// comes back, as a real one may, into a process whose libraries exit is tearing down. It says
// so on standard error; a client that leaves a thread in the driver must never get there.
namespace hung_driver {
std::mutex mutex;
std::condition_variable changed;
bool ending = false;
bool cameBack = false;

void AtExit() {
    std::unique_lock lock(mutex);
    ending = true;
    changed.notify_all();
    changed.wait_for(lock, std::chrono::seconds(5), [] { return cameBack; });
}

void Hang() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [] { return ending; });
    std::fputs("varnholt: the GL probe's thread came back while the client was ending\n", stderr);
    cameBack = true;
    changed.notify_all();
}
}  // namespace hung_driver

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

void GlRendererProbe::Ask(std::shared_ptr<Shared> shared, EglRendererQuery::DisplayKind kind, std::string name,
                          Behaviour behaviour) noexcept {
    pthread_setname_np(pthread_self(), "gl-probe");
    if (behaviour == Behaviour::Hang) {
        hung_driver::Hang();
        return;
    }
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
    const char* test = std::getenv("VARNHOLT_TEST_GL_PROBE");
    const Behaviour behaviour = test != nullptr && std::string_view(test) == "hang" ? Behaviour::Hang : Behaviour::Ask;
    if (behaviour == Behaviour::Hang) {
        std::atexit(hung_driver::AtExit);
    }
    // The thread reaches what it uses through the shared state, which lives as long as either
    // of them: a thread left in a hung driver at exit touches nothing freed.
    try {
        m_thread = std::thread(Ask, m_shared, kind, std::string(name != nullptr ? name : ""), behaviour);
    } catch (const std::system_error&) {
        Answer(*m_shared, {GlRendererReport::Kind::Unknown, "no thread to ask the display in"}, Clock::now());
    }
}

GlRendererProbe::~GlRendererProbe() {
    if (!m_thread.joinable()) {
        return;
    }
    if (WaitForAnswer(kLongestWaitAtExit)) {
        m_thread.join();
        return;
    }
    // Inside a driver that does not come back: joining would keep the client from ending.
    m_thread.detach();
    threadLeftBehind = true;
}

bool GlRendererProbe::WaitForAnswer(std::chrono::milliseconds bound) const {
    std::unique_lock lock(m_shared->mutex);
    return m_shared->answered.wait_for(lock, bound, [this] { return m_shared->done; });
}

GlRendererReport GlRendererProbe::Report() {
    if (!WaitForAnswer(kLongestWait)) {
        return {GlRendererReport::Kind::NoGl, "the GL driver had not answered by the first game view"};
    }
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->report;
}

bool GlRendererProbe::Answered() const {
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->done;
}

std::chrono::milliseconds GlRendererProbe::Took() const {
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->took;
}

bool GlRendererProbe::ThreadLeftBehind() { return threadLeftBehind; }

}  // namespace platform::gtk
