/*
 * Paints a skinned window's frame off screen and copies it onto the window. The frame handler
 * draws through an ExclusionRecorder, which passes each call on to a CairoPainter over the cached
 * surface and keeps every rectangle the handler excludes. The copy then clips those rectangles
 * out, so the area the frame leaves alone is not overwritten.
 */
#include "SkinnedFrameSurface.h"

#include "../../cairo/CairoPainter.h"

namespace platform::gtk {

namespace {

// Passes everything on and remembers what the frame keeps out of its paint, so that the
// copy onto the window leaves the same area alone.
class ExclusionRecorder final : public Painter {
public:
    explicit ExclusionRecorder(Painter& target) : m_target(target) {}
    Size SurfaceSize() const override { return m_target.SurfaceSize(); }
    void ExcludeClip(const Rect& rect) override {
        excluded.push_back(rect);
        m_target.ExcludeClip(rect);
    }
    Rect ClipBox() const override { return m_target.ClipBox(); }
    void DrawImage(const Image& image, const Rect& destination, const Rect& source) override {
        m_target.DrawImage(image, destination, source);
    }
    void DrawImageAt(const Image& image, Point topLeft) override { m_target.DrawImageAt(image, topLeft); }
    void DrawText(const std::string& utf8, const FontSpec& font, Color color, Point origin) override {
        m_target.DrawText(utf8, font, color, origin);
    }
    void DrawTextCentered(const std::string& utf8, const FontSpec& font, Color color, const Rect& box) override {
        m_target.DrawTextCentered(utf8, font, color, box);
    }

    std::vector<Rect> excluded;

private:
    Painter& m_target;
};

}  // namespace

void SkinnedFrameSurface::Paint(cairo_t* cr, Size windowSize, int scale, WindowEvents& events) {
    if (windowSize.width <= 0 || windowSize.height <= 0 || scale <= 0) {
        return;
    }
    // The surface is remade only when the size or scale changes. A 300 by 200 window at scale 2
    // gets a 600 by 400 surface, and its device scale lets the painter keep working in logical
    // pixels.
    if (!m_surface || m_size != windowSize || m_scale != scale) {
        m_surface.reset(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, windowSize.width * scale, windowSize.height * scale));
        cairo_surface_set_device_scale(m_surface.get(), scale, scale);
        m_size = windowSize;
        m_scale = scale;
    }
    std::vector<Rect> excluded;
    {
        cairo::CairoPainter target(m_surface.get());
        ExclusionRecorder painter(target);
        events.OnNcPaint(painter);
        excluded = std::move(painter.excluded);
    }
    cairo_surface_flush(m_surface.get());
    cairo_save(cr);
    // Even-odd filling turns the window rectangle plus each excluded rectangle into the window
    // minus those rectangles, as long as they do not overlap one another.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, windowSize.width, windowSize.height);
    for (const Rect& rect : excluded) {
        cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    }
    cairo_clip(cr);
    // SOURCE replaces the window's pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace platform::gtk
