/*
 * Turns platform images into Cairo image surfaces and regions. Premultiplied pixels are copied row
 * by row, double-resolution companions get device scale 2 so they paint at the base picture's
 * size, and regions are built from rectangles or from the alpha channel.
 */
#include "CairoImages.h"

#include <cstring>
#include <vector>

namespace platform::gtk {

CairoSurfacePtr SurfaceFromPremultiplied(const Image& image) {
    if (image.IsNull()) {
        // A null image still yields a 1×1 surface, which Cairo creates fully transparent.
        return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    }
    CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.Width(), image.Height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        // A surface in an error state is returned without any pixels written to it.
        return surface;
    }
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    // Rows are copied one at a time because the surface's stride can be wider than width × 4
    // bytes.
    for (int y = 0; y < image.Height(); ++y) {
        std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, image.PixelAt(0, y),
                    static_cast<std::size_t>(image.Width()) * 4);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

namespace {
CairoSurfacePtr AtHalfSize(CairoSurfacePtr surface) {
    if (surface) {
        // With device scale 2, a 200×100 surface covers 100×50 user units.
        cairo_surface_set_device_scale(surface.get(), 2, 2);
    }
    return surface;
}
}  // namespace

CairoSurfacePtr DoubleResolutionSurface(const Image& straight) {
    const Image* fine = straight.DoubleResolution();
    return fine != nullptr ? AtHalfSize(cairo::CairoSurfaceCache::Convert(*fine)) : nullptr;
}

CairoSurfacePtr DoubleResolutionSurfaceFromPremultiplied(const Image& premultiplied) {
    const Image* fine = premultiplied.DoubleResolution();
    return fine != nullptr ? AtHalfSize(SurfaceFromPremultiplied(*fine)) : nullptr;
}

CairoRegionPtr RegionFromRects(const std::vector<Rect>& rects) {
    CairoRegionPtr region(cairo_region_create());
    for (const Rect& rect : rects) {
        const cairo_rectangle_int_t part{rect.left, rect.top, rect.Width(), rect.Height()};
        cairo_region_union_rectangle(region.get(), &part);
    }
    return region;
}

CairoRegionPtr RegionFromAlpha(const Image& image, int minimumAlpha) {
    // One region made from all runs at once: joining them one by one costs a pass over the
    // growing region per run, which a full-screen picture feels at start-up.
    std::vector<cairo_rectangle_int_t> runs;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint8_t* row = image.PixelAt(0, y);
        int runStart = -1;
        // x runs one past the last pixel, where inside is false, so a run that reaches the row's
        // end is closed too; with minimumAlpha 128, alphas 0, 255, 255 give one rectangle one
        // pixel high, starting at x 1 and 2 wide.
        for (int x = 0; x <= image.Width(); ++x) {
            const bool inside = x < image.Width() && row[x * 4 + 3] >= minimumAlpha;
            if (inside && runStart < 0) {
                runStart = x;
            } else if (!inside && runStart >= 0) {
                runs.push_back({runStart, y, x - runStart, 1});
                runStart = -1;
            }
        }
    }
    return CairoRegionPtr(cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size())));
}

}  // namespace platform::gtk
