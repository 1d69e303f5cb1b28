#include "SkinnedFrameSurface.h"

#include "../cairo/CairoPainter.h"

namespace platform::gtk {

namespace {

// Asks the frame only what it keeps out of its paint (its client area) and draws nothing.
class ExclusionProbe final : public Painter {
public:
    explicit ExclusionProbe(Size size) : m_size(size) {}
    Size SurfaceSize() const override { return m_size; }
    void ExcludeClip(const Rect& rect) override { excluded.push_back(rect); }
    Rect ClipBox() const override { return {0, 0, m_size.width, m_size.height}; }
    void DrawImage(const Image&, const Rect&, const Rect&) override {}
    void DrawImageAt(const Image&, Point) override {}
    void DrawText(const std::string&, const FontSpec&, Color, Point) override {}
    void DrawTextCentered(const std::string&, const FontSpec&, Color, const Rect&) override {}

    std::vector<Rect> excluded;

private:
    Size m_size;
};

// Whether cr's clip lies inside one of the rectangles.
bool ClipInside(cairo_t* cr, const std::vector<Rect>& rects) {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    for (const Rect& rect : rects) {
        if (left >= rect.left && top >= rect.top && right <= rect.right && bottom <= rect.bottom) {
            return true;
        }
    }
    return false;
}

}  // namespace

void SkinnedFrameSurface::Paint(cairo_t* cr, Size windowSize, int scale, WindowEvents& events) {
    if (windowSize.width <= 0 || windowSize.height <= 0 || scale <= 0) {
        return;
    }
    // What the frame keeps out of its paint now: a page that draws every frame (a game)
    // damages only its own place, where nothing of the frame shows, and the frame's whole
    // picture would be painted again for nothing.
    ExclusionProbe probe(windowSize);
    events.OnNcPaint(probe);
    if (ClipInside(cr, probe.excluded)) {
        return;
    }
    if (!m_surface || m_size != windowSize || m_scale != scale) {
        m_surface.reset(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, windowSize.width * scale, windowSize.height * scale));
        cairo_surface_set_device_scale(m_surface.get(), scale, scale);
        m_size = windowSize;
        m_scale = scale;
    }
    {
        cairo::CairoPainter target(m_surface.get());
        events.OnNcPaint(target);
    }
    cairo_surface_flush(m_surface.get());
    const std::vector<Rect>& excluded = probe.excluded;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, windowSize.width, windowSize.height);
    for (const Rect& rect : excluded) {
        cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    }
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, m_surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace platform::gtk
