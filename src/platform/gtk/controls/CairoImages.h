#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "../../Geometry.h"
#include "../../Image.h"
#include "../../cairo/CairoSurfaceCache.h"

namespace platform::gtk {

using cairo::CairoSurfacePtr;

struct CairoRegionDestroy {
    void operator()(cairo_region_t* region) const {
        if (region != nullptr) {
            cairo_region_destroy(region);
        }
    }
};
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionDestroy>;

// A Cairo image surface with the pixels of a picture that is premultiplied already.
CairoSurfacePtr SurfaceFromPremultiplied(const Image& image);

// The picture's double-resolution companion as a surface that paints at the picture's own
// size, one of its pixels to each device pixel of a scale-2 window; null without one.
CairoSurfacePtr DoubleResolutionSurface(const Image& straight);
CairoSurfacePtr DoubleResolutionSurfaceFromPremultiplied(const Image& premultiplied);

// The pixels whose alpha is at least minimumAlpha, as a region.
CairoRegionPtr RegionFromAlpha(const Image& image, int minimumAlpha);

// The rectangles together, as a region.
CairoRegionPtr RegionFromRects(const std::vector<Rect>& rects);

}  // namespace platform::gtk
