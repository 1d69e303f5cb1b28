#include "LayeredPicture.h"

namespace platform::gtk {

void LayeredPicture::Set(const Image& premultiplied) {
    m_picture = premultiplied;
    m_surface = SurfaceFromPremultiplied(premultiplied);
    m_fineSurface = DoubleResolutionSurfaceFromPremultiplied(premultiplied);
}

Size LayeredPicture::GetSize() const { return m_picture ? Size{m_picture->Width(), m_picture->Height()} : Size{}; }

void LayeredPicture::ApplyShape(GtkWidget* window) const {
    if (!m_picture) {
        return;
    }
    // Fully transparent pixels are not part of the window: clicks there reach what lies below.
    CairoRegionPtr input = RegionFromAlpha(*m_picture, 1);
    gtk_widget_input_shape_combine_region(window, input.get());
    if (gdk_screen_is_composited(gtk_widget_get_screen(window))) {
        gtk_widget_shape_combine_region(window, nullptr);
    } else {
        // Without a compositor there is no blending: cut the picture's silhouette instead.
        CairoRegionPtr visible = RegionFromAlpha(*m_picture, 128);
        gtk_widget_shape_combine_region(window, visible.get());
    }
}

void LayeredPicture::Paint(cairo_t* cr, int scale) const {
    cairo_surface_t* surface = scale >= 2 && m_fineSurface ? m_fineSurface.get() : m_surface.get();
    if (surface == nullptr) {
        return;
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace platform::gtk
