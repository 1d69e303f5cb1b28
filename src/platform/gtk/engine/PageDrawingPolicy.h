#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

#include "../../Log.h"
#include "../../RenderingChoice.h"

namespace platform::gtk {

class GlRendererProbe;

// Each view's hardware acceleration policy and WebGL. Views that ask for software drawing
// (the sign-in view) get it and keep the engine's WebGL; views that ask for the GPU (the game
// window's) get the drawing and the WebGL that the player's VARNHOLT_RENDERING and
// VARNHOLT_WEBGL or, left to the client, the display's GL say. The display is asked from the
// start, beside the launcher, so that the answer is in when the first such view is made; the
// first one settles it for the process.
class PageDrawingPolicy {
public:
    // Reads the settings and, when they leave anything to the client, starts asking the
    // default display.
    explicit PageDrawingPolicy(Log& log);
    ~PageDrawingPolicy();
    PageDrawingPolicy(const PageDrawingPolicy&) = delete;
    PageDrawingPolicy& operator=(const PageDrawingPolicy&) = delete;

    // Sets a view's settings for the drawing it asks for.
    void Apply(WebKitSettings* settings, PageDrawing asked);

private:
    const RenderingChoice::Decision& Settle();

    Log& m_log;
    RenderingChoice m_choice;
    std::unique_ptr<GlRendererProbe> m_probe;
    std::optional<RenderingChoice::Decision> m_gpuViews;  // once settled
};

}  // namespace platform::gtk
