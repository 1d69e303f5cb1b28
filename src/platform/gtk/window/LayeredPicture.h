#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "../../Geometry.h"
#include "../../Image.h"
#include "../controls/CairoImages.h"

namespace platform::gtk {

// A layered window's look: its premultiplied picture, painted as it is, and the window's
// shape cut from the picture's alpha (in logical pixels, the 1x picture's).
class LayeredPicture {
public:
    void Set(const Image& premultiplied);
    bool IsSet() const { return m_picture.has_value(); }
    Size GetSize() const;
    // Input and (without a compositor) visible shape of the window from the alpha.
    void ApplyShape(GtkWidget* window) const;
    // Into a window of this device scale: from 2 on, the picture drawn at twice the size
    // where there is one.
    void Paint(cairo_t* cr, int scale) const;

private:
    std::optional<Image> m_picture;
    CairoSurfacePtr m_surface;
    CairoSurfacePtr m_fineSurface;
};

}  // namespace platform::gtk
