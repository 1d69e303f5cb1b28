#pragma once

#include <gdk/gdk.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "../../RenderingChoice.h"
#include "EglRendererQuery.h"

namespace platform::gtk {

// The display's GL renderer, asked through EGL on a connection of its own, in a thread of its
// own: loading the GL driver takes tens of milliseconds, and the first window must not wait
// for it. The EGL display stays initialised while this lives: the web engine, which loads the
// same driver into this process moments later, then finds it loaded, where terminating the
// display at once would unload it.
class GlRendererProbe {
public:
    // Starts asking at once; what the thread needs of the display is read here.
    explicit GlRendererProbe(GdkDisplay* display);
    // Joins the thread, waiting for it a bounded time; a thread still inside the driver then
    // is left to it (ThreadLeftBehind).
    ~GlRendererProbe();
    GlRendererProbe(const GlRendererProbe&) = delete;
    GlRendererProbe& operator=(const GlRendererProbe&) = delete;

    // The answer, waiting for it one frame at most: the main loop never stops for a driver.
    // A driver that has not answered by then is reported as no GL, since drawing in
    // software is the way round a hung one.
    GlRendererReport Report();
    bool Answered() const;
    // How long the thread took to answer (zero while it has not).
    std::chrono::milliseconds Took() const;

    // Whether a probe's thread was still inside the driver when its probe went. The process
    // must then end without tearing down its libraries (_exit): their destructors would free
    // what that thread may still touch.
    static bool ThreadLeftBehind();

private:
    using Clock = std::chrono::steady_clock;
    struct Shared;
    // How the thread behaves: asking, or (for the tests, VARNHOLT_TEST_GL_PROBE=hang) as a
    // driver that never answers.
    enum class Behaviour { Ask, Hang };
    static void Ask(std::shared_ptr<Shared> shared, EglRendererQuery::DisplayKind kind, std::string name,
                    Behaviour behaviour) noexcept;
    static void Answer(Shared& shared, GlRendererReport report, Clock::time_point started);
    bool WaitForAnswer(std::chrono::milliseconds bound) const;

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

}  // namespace platform::gtk
