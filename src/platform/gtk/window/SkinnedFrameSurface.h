#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "../../Geometry.h"
#include "../../WindowEvents.h"
#include "../controls/CairoImages.h"

namespace platform::gtk {

// The off-screen picture a skinned window's frame is painted into, one window-sized
// surface kept between paints, and copied to the window without its client area.
class SkinnedFrameSurface {
public:
    // Paints the frame through the window's handler and copies it onto cr. The picture has
    // the window's device pixels (scale of them to a logical pixel), so that text and
    // edges are drawn at the screen's resolution, not scaled up.
    void Paint(cairo_t* cr, Size windowSize, int scale, WindowEvents& events);

private:
    CairoSurfacePtr m_surface;
    Size m_size;
    int m_scale = 1;
};

}  // namespace platform::gtk
