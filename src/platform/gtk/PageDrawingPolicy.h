#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

#include "../Log.h"
#include "../RenderingChoice.h"

namespace platform::gtk {

class GlRendererProbe;

// The engine's hardware acceleration policy for each view. Views that ask for software
// drawing get it; views that ask for the GPU (the game window's) get what the player's
// VARNHOLT_RENDERING or, left to the client, the display's GL says. The display is asked
// from the start, beside the launcher, so that the answer is in when the first such view
// is made; the first one settles it for the process.
class PageDrawingPolicy {
public:
    // Reads VARNHOLT_RENDERING and, when it leaves the choice to the client, starts asking
    // the default display.
    explicit PageDrawingPolicy(Log& log);
    ~PageDrawingPolicy();
    PageDrawingPolicy(const PageDrawingPolicy&) = delete;
    PageDrawingPolicy& operator=(const PageDrawingPolicy&) = delete;

    WebKitHardwareAccelerationPolicy For(PageDrawing asked);

private:
    PageDrawing Settle();

    Log& m_log;
    RenderingChoice m_choice;
    std::unique_ptr<GlRendererProbe> m_probe;
    std::optional<PageDrawing> m_gpuViews;  // once settled
};

}  // namespace platform::gtk
