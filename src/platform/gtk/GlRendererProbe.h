#pragma once

#include <gdk/gdk.h>

#include <chrono>
#include <memory>
#include <string>

#include "../RenderingChoice.h"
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
    ~GlRendererProbe();
    GlRendererProbe(const GlRendererProbe&) = delete;
    GlRendererProbe& operator=(const GlRendererProbe&) = delete;

    // The answer, waiting for it a bounded time: a driver that has not answered by then is
    // reported as no GL, since drawing in software is the way round a hung one.
    GlRendererReport Report();
    // How long the thread took to answer (zero while it has not).
    std::chrono::milliseconds Took() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Shared;
    static void Ask(std::shared_ptr<Shared> shared, EglRendererQuery::DisplayKind kind, std::string name) noexcept;
    static void Answer(Shared& shared, GlRendererReport report, Clock::time_point started);

    std::shared_ptr<Shared> m_shared;
};

}  // namespace platform::gtk
