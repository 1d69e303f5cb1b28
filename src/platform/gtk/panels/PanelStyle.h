#pragma once

#include <cairo.h>

#include <cstdio>
#include <string>

namespace platform::gtk {

// The launcher's dark panels with gold words, worn by what the client shows over a page (the
// loading indication's offer, a drop's notice, the zoom level) as by its error page, so that
// they all look alike.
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

inline constexpr PanelColour kPanelBackground{0x2a, 0x21, 0x1b};
inline constexpr PanelColour kPanelBorder{0x7a, 0x5a, 0x3a};
inline constexpr PanelColour kPanelText{0xf0, 0xc8, 0x90};

// The panel's colours as a widget's style declarations.
inline std::string PanelColoursCss() {
    return "color: " + kPanelText.Css() + "; background: " + kPanelBackground.Css() + "; border: 1px solid " +
           kPanelBorder.Css() + ";";
}

// The client's fonts, Chinese-first, at this size: a Pango font description.
inline std::string PanelFont(int points) {
    return "WenQuanYi Micro Hei, Noto Sans CJK SC, sans-serif " + std::to_string(points);
}

}  // namespace platform::gtk
