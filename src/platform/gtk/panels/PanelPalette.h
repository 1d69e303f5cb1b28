#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>

namespace platform::gtk {

// A colour of the launcher's, for Cairo and for a style sheet.
struct PanelColour {
    unsigned red;
    unsigned green;
    unsigned blue;

    void SetSource(cairo_t* cr) const { cairo_set_source_rgb(cr, red / 255.0, green / 255.0, blue / 255.0); }
    std::string Css() const {
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", red & 0xffU, green & 0xffU, blue & 0xffU);
        return text;
    }
};

// The launcher's dark panels with gold words, worn by what the client shows over a page (the
// loading indication and its offer, a drop's notice, the zoom level) as by its error page, so
// that they all look alike: their colours and type are kept here alone.
inline constexpr PanelColour kPanelBackground{0x2a, 0x21, 0x1b};
inline constexpr PanelColour kPanelBorder{0x7a, 0x5a, 0x3a};
inline constexpr PanelColour kPanelText{0xf0, 0xc8, 0x90};
// The launcher's gold: the turning ring, the error page's words.
inline constexpr PanelColour kPanelGold{0xd9, 0xa0, 0x66};
// The muted tone of the panels' lines: the ring's track, a button under the pointer.
inline constexpr PanelColour kPanelTrack{0x3a, 0x2c, 0x22};
// Behind a page of the client's own, and its quieter words.
inline constexpr PanelColour kPageBackdrop{0x14, 0x11, 0x0f};
inline constexpr PanelColour kPageQuietText{0x8a, 0x7a, 0x6a};

// The panel's colours as a style's declarations.
inline std::string PanelColoursCss() {
    return "color: " + kPanelText.Css() + "; background: " + kPanelBackground.Css() + "; border: 1px solid " +
           kPanelBorder.Css() + ";";
}

// The client's fonts, Chinese first, before the desktop's sans-serif.
inline constexpr const char* kPanelFontFamilies[] = {"WenQuanYi Micro Hei", "Noto Sans CJK SC"};

// The fonts at this size: a Pango font description.
inline std::string PanelFont(int points) {
    std::string description;
    for (const char* family : kPanelFontFamilies) {
        description += std::string(family) + ", ";
    }
    return description + "sans-serif " + std::to_string(points);
}

// The fonts as a style sheet's font-family.
inline std::string PanelFontFamilyCss() {
    std::string families;
    for (const char* family : kPanelFontFamilies) {
        families += "\"" + std::string(family) + "\", ";
    }
    return families + "sans-serif";
}

}  // namespace platform::gtk
