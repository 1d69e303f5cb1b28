/*
 * Draws on a Cairo image surface for the Painter interface. The constructors wrap or create the
 * surface, clip to a damage rectangle and record the surface's logical size and device scale.
 * Pictures are drawn from the surface cache through a scaled, edge-padded pattern. Text is laid
 * out by Pango in one per-thread context and kept in a small per-thread cache keyed by text and
 * font, where the least recently used line is dropped first. TextWidth and the drawing calls share
 * that cache, so a line that is measured and then drawn is laid out only once.
 */
#include "CairoPainter.h"

#include <glib-object.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include "../glib/GObjectPtr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::cairo {

namespace {

// Deleters for the Pango and Cairo objects that are not GObjects, so that unique_ptr frees each
// one with its own call.
struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
struct FontOptionsDestroy {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
struct PatternDestroy {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using PangoContextPtr = GObjectPtr<PangoContext>;
using PangoLayoutPtr = GObjectPtr<PangoLayout>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, FontOptionsDestroy>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDestroy>;

// A line of text laid out once and shown on every frame after.
struct ShapedLine {
    std::string text;
    FontSpec font;
    PangoLayoutPtr layout;
    // Pixel extents from pango_layout_get_pixel_extents; ShowText subtracts their x and y offsets
    // when it centres the line.
    PangoRectangle logical{};
    // The cache clock's value at the line's creation or last hit; the line with the smallest value
    // is the one evicted.
    std::uint64_t lastUse = 0;
};

// The most lines one thread keeps: the 33rd distinct line evicts the one used longest ago.
constexpr std::size_t kShapedLineCapacity = 32;
// 96 pixels per inch over 72 points per inch, so 12pt becomes 16 pixels, the same 96 that
// SharedContext gives Pango as its resolution.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr double kLargestPixelSize = 4096.0;

// Used together with the text as the cache key; all four fields must match.
bool SameFont(const FontSpec& a, const FontSpec& b) {
    return a.size == b.size && a.unit == b.unit && a.weight == b.weight && a.family == b.family;
}

// Halves rounding toward negative infinity, not toward zero as integer division does: 5 gives 2,
// -4 gives -2 and -5 gives -(6 / 2) = -3, so a line one pixel wider than its box shifts the same
// way as one that is narrower.
int FloorHalf(int value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// A surface with a device scale (a HiDPI window's) is drawn on in its logical pixels.
Size LogicalSize(cairo_surface_t* surface) {
    // For example, a 200x100 surface with scale 2 gives 100x50.
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    return {static_cast<int>(std::lround(cairo_image_surface_get_width(surface) / scaleX)),
            static_cast<int>(std::lround(cairo_image_surface_get_height(surface) / scaleY))};
}

// The device pixels to one logical pixel of a surface, the lesser of its two axes.
double DeviceScale(cairo_surface_t* surface) {
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    // With scales 2 and 1.5 this gives 1.5; DrawImage switches to double-resolution pictures only
    // at 2 or more.
    return std::min(scaleX, scaleY);
}

// Rectangles that do not overlap give an inverted result; callers check it with IsEmpty.
Rect Intersection(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// One context a thread, shared by every painter, so that lines laid out on one frame
// can be shown again on the next.
PangoContext* SharedContext() {
    // Built by the lambda the first time a thread asks for it, and released when that thread ends.
    thread_local const PangoContextPtr context = [] {
        PangoContextPtr created(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        // Fixed rather than taken from a screen: there may be none.
        const FontOptionsPtr options(cairo_font_options_create());
        // Gray antialiasing, slight hinting and hinted metrics; being fixed, layouts come out the
        // same with or without a display.
        cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
        pango_cairo_context_set_font_options(created.get(), options.get());
        pango_cairo_context_set_resolution(created.get(), 96.0);
        return created;
    }();
    return context.get();
}

FontDescriptionPtr DescriptionFor(const FontSpec& font, double pixels) {
    FontDescriptionPtr description(pango_font_description_new());
    // An empty family falls back to the generic Sans family.
    pango_font_description_set_family(description.get(), font.family.empty() ? "Sans" : font.family.c_str());
    // Absolute sizes are in Pango units of 1/PANGO_SCALE (1024) pixel, so 16 pixels becomes 16384.
    pango_font_description_set_absolute_size(description.get(), pixels * PANGO_SCALE);
    // Pango weights run from 100 to 1000; a weight of 0 becomes 100 and 1200 becomes 1000.
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(std::clamp(font.weight, 100, 1000)));
    return description;
}

// The laid-out line for the text in the font, from the cache of recent ones.
const ShapedLine* Shape(const std::string& utf8, const FontSpec& font) {
    // Searched linearly. A returned pointer stays valid only until the next miss on this thread,
    // which can erase from or grow the vector.
    thread_local std::vector<ShapedLine> lines;
    thread_local std::uint64_t clock = 0;
    // The clock advances on every call, hit or miss, so lastUse orders the lines by how recently
    // they were used.
    ++clock;
    for (ShapedLine& line : lines) {
        if (line.text == utf8 && SameFont(line.font, font)) {
            line.lastUse = clock;
            return &line;
        }
    }
    // Points are converted and pixels are used as given; for example, 9pt becomes 12 pixels.
    const double pixels = font.unit == FontUnit::Points ? font.size * kPixelsPerPoint : font.size;
    // Written with a negation so that NaN, zero and negative sizes all give null; nothing is
    // cached for them, and callers draw nothing or report zero width.
    if (!(pixels > 0.0)) {
        return nullptr;
    }
    PangoLayoutPtr layout(pango_layout_new(SharedContext()));
    // Newlines do not start new lines, so the text always lays out as one line.
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    // Pango keeps sizes as ints in 1/1024ths of a pixel; far larger ones would overflow.
    pango_layout_set_font_description(layout.get(), DescriptionFor(font, std::min(pixels, kLargestPixelSize)).get());
    const auto length = static_cast<gssize>(utf8.size());
    // Valid text is passed with its byte length. Invalid text is replaced by a copy with U+FFFD
    // for the bad bytes; Pango copies the text, so GCharPtr can free that copy at the end of the
    // block.
    if (g_utf8_validate(utf8.data(), length, nullptr)) {
        pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(length));
    } else {
        const GCharPtr valid(g_utf8_make_valid(utf8.data(), length));
        pango_layout_set_text(layout.get(), valid.get(), -1);
    }
    PangoRectangle logical{};
    // Only the logical extents, in whole pixels, are needed; the ink extents are skipped.
    pango_layout_get_pixel_extents(layout.get(), nullptr, &logical);

    // Evicting before pushing keeps the vector at the capacity or below.
    if (lines.size() >= kShapedLineCapacity) {
        const auto oldest = std::min_element(lines.begin(), lines.end(), [](const ShapedLine& a, const ShapedLine& b) {
            return a.lastUse < b.lastUse;
        });
        lines.erase(oldest);
    }
    // The key keeps the original bytes, not the repaired text, so the same invalid input hits the
    // cache next time.
    lines.push_back(ShapedLine{utf8, font, std::move(layout), logical, clock});
    return &lines.back();
}

}  // namespace

// A null target gets a 0x0 surface, so the context and sizes are never null and drawing lands
// nowhere. The added reference lets the painter hold a reference of its own beside the caller's.
CairoPainter::CairoPainter(cairo_surface_t* target, Rect damage, CairoSurfaceCache* cache)
    : CairoPainter(CairoSurfacePtr(target != nullptr ? cairo_surface_reference(target)
                                                     : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0)),
                   damage, cache) {}

// Negative sizes become 0. A new ARGB32 surface starts fully transparent.
CairoPainter::CairoPainter(Size size, Rect damage, CairoSurfaceCache* cache)
    : CairoPainter(CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(size.width, 0),
                                                              std::max(size.height, 0))),
                   damage, cache) {}

// m_size and m_deviceScale read m_surface, which works because it is declared, and so initialised,
// first. Any empty damage becomes the default Rect, which is what ClipBox then answers.
CairoPainter::CairoPainter(CairoSurfacePtr surface, Rect damage, CairoSurfaceCache* cache)
    : m_surface(std::move(surface)),
      m_cr(cairo_create(m_surface.get())),
      m_size(LogicalSize(m_surface.get())),
      m_deviceScale(DeviceScale(m_surface.get())),
      m_damage(damage.IsEmpty() ? Rect{} : damage),
      m_cache(cache != nullptr ? *cache : CairoSurfaceCache::ForThisThread()) {
    // Without damage no clip is set, and the whole surface can be drawn on.
    if (!m_damage.IsEmpty()) {
        cairo_rectangle(m_cr.get(), m_damage.left, m_damage.top, m_damage.Width(), m_damage.Height());
        cairo_clip(m_cr.get());
    }
}

CairoPainter::~CairoPainter() {
    // The context goes first, so the flush comes after the painter's last drawing.
    m_cr.reset();
    cairo_surface_flush(m_surface.get());
}

void CairoPainter::ExcludeClip(const Rect& rect) {
    if (rect.IsEmpty()) {
        return;
    }
    // Even-odd over an outer box that holds the rectangle leaves the box minus the
    // rectangle; each clip intersects the ones before, so exclusions add up.
    const Rect outer{std::min(0, rect.left), std::min(0, rect.top), std::max(m_size.width, rect.right),
                     std::max(m_size.height, rect.bottom)};
    cairo_t* cr = m_cr.get();
    cairo_new_path(cr);
    // The outer box holds both the surface and the rectangle: with a 100x50 surface, the rectangle
    // {-10,10,20,30} gives the box {-10,0,100,50}, so a rectangle reaching off the surface is
    // still cut out whole.
    cairo_rectangle(cr, outer.left, outer.top, outer.Width(), outer.Height());
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    // The default winding rule is restored so that later fills are unaffected.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void CairoPainter::DrawImage(const Image& image, const Rect& destination, const Rect& source) {
    if (image.IsNull() || destination.IsEmpty() || source.IsEmpty()) {
        return;
    }
    // A HiDPI surface gets the picture drawn at twice the size, where there is one, rather
    // than this one scaled up.
    if (const Image* fine = image.DoubleResolution(); fine != nullptr && m_deviceScale >= 2.0) {
        // Source coordinates double in the finer picture while the destination stays the same, so
        // the same area is drawn from twice the pixels.
        DrawImage(*fine, destination, {source.left * 2, source.top * 2, source.right * 2, source.bottom * 2});
        return;
    }
    // The source clipped to the picture: a source of {-10,0,40,50} on a 40x50 picture gives
    // {0,0,40,50}.
    const Rect part = Intersection(source, Rect{0, 0, image.Width(), image.Height()});
    if (part.IsEmpty()) {
        return;
    }
    cairo_surface_t* picture = m_cache.SurfaceFor(image);
    // A picture the cache gives no surface for is not drawn.
    if (picture == nullptr) {
        return;
    }
    // Sampling from a surface of just the source rectangle, padded at its edges, is what
    // keeps the filter from pulling in the pixels around it.
    CairoSurfacePtr subsurface;
    // A subsurface is needed only when part of the picture is used; the whole picture is sampled
    // directly.
    if (part.left != 0 || part.top != 0 || part.right != image.Width() || part.bottom != image.Height()) {
        subsurface.reset(cairo_surface_create_for_rectangle(picture, part.left, part.top, part.Width(), part.Height()));
        picture = subsurface.get();
    }
    // The scale comes from the whole rectangles, not the clipped part, so clipping never changes
    // it.
    const double scaleX = static_cast<double>(destination.Width()) / source.Width();
    const double scaleY = static_cast<double>(destination.Height()) / source.Height();
    // Source {-10,0,40,50} into destination {0,0,100,100} scales by 2 with part {0,0,40,50}, so
    // left = round(10 * 2) = 20, right = 100, top = 0 and bottom = 100. Destination columns 0 to
    // 20 stay untouched.
    const double left = destination.left + std::round((part.left - source.left) * scaleX);
    const double top = destination.top + std::round((part.top - source.top) * scaleY);
    const double right = destination.left + std::round((part.right - source.left) * scaleX);
    const double bottom = destination.top + std::round((part.bottom - source.top) * scaleY);
    // Rounding can shrink a thin part to nothing, and then nothing is drawn.
    if (right <= left || bottom <= top) {
        return;
    }

    const PatternPtr pattern(cairo_pattern_create_for_surface(picture));
    // From the painter's pixels to the source part's, by the whole rectangles' scale.
    cairo_matrix_t matrix;
    // The pattern matrix maps painter space to subsurface space as x / scaleX + x0. In the
    // example, x0 = -10 - 0 - 0 = -10, so painter x 20 maps to 20 / 2 - 10 = 0, the subsurface's
    // left edge.
    cairo_matrix_init(&matrix, 1.0 / scaleX, 0.0, 0.0, 1.0 / scaleY,
                      source.left - part.left - destination.left / scaleX,
                      source.top - part.top - destination.top / scaleY);
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    // Padding repeats the edge pixels, so the filter does not fade the border into transparent
    // black.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_GOOD);

    cairo_t* cr = m_cr.get();
    cairo_set_source(cr, pattern.get());
    cairo_new_path(cr);
    // Only the rounded rectangle of the part is filled.
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_fill(cr);
}

void CairoPainter::DrawImageAt(const Image& image, Point topLeft) {
    DrawImage(image, Rect::FromPointSize(topLeft, {image.Width(), image.Height()}),
              Rect{0, 0, image.Width(), image.Height()});
}

int CairoPainter::TextWidth(const std::string& utf8, const FontSpec& font) {
    // Empty text measures 0 without touching the cache; so does a font whose size is not positive.
    const ShapedLine* line = utf8.empty() ? nullptr : Shape(utf8, font);
    return line != nullptr ? line->logical.width : 0;
}

void CairoPainter::DrawText(const std::string& utf8, const FontSpec& font, Color color, Point origin) {
    ShowText(utf8, font, color, nullptr, origin);
}

void CairoPainter::DrawTextCentered(const std::string& utf8, const FontSpec& font, Color color, const Rect& box) {
    ShowText(utf8, font, color, &box, box.TopLeft());
}

void CairoPainter::ShowText(const std::string& utf8, const FontSpec& font, Color color, const Rect* centreIn,
                            Point origin) {
    // Nothing to show: this also skips laying the line out.
    if (utf8.empty() || color.alpha == 0) {
        return;
    }
    const ShapedLine* line = Shape(utf8, font);
    if (line == nullptr) {
        return;
    }
    Point at = origin;
    if (centreIn != nullptr) {
        // Whole pixels keep the glyphs on the grid their hinting assumed.
        at.x = centreIn->left + FloorHalf(centreIn->Width() - line->logical.width) - line->logical.x;
        at.y = centreIn->top + FloorHalf(centreIn->Height() - line->logical.height) - line->logical.y;
    }
    cairo_t* cr = m_cr.get();
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
    cairo_move_to(cr, at.x, at.y);
    pango_cairo_show_layout(cr, line->layout.get());
    // Clears the current point that move_to set, so later drawing does not start from it.
    cairo_new_path(cr);
}

}  // namespace platform::cairo
