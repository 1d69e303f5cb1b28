#pragma once

#include <memory>
#include <optional>
#include <string>

#include "../../RenderingChoice.h"

namespace platform::gtk {

// A connection of its own to the display server, the EGL display on it, and GL's renderer
// string read through a context made and dropped again. The EGL display stays initialised
// until this goes. Touches nothing of GTK's, so it may run on any one thread.
class EglRendererQuery {
public:
    enum class DisplayKind { X11, Wayland, Other };

    EglRendererQuery();
    ~EglRendererQuery();
    EglRendererQuery(const EglRendererQuery&) = delete;
    EglRendererQuery& operator=(const EglRendererQuery&) = delete;

    // Once. `name` is the display's as GTK opened it (":0", "wayland-0").
    GlRendererReport Ask(DisplayKind kind, const std::string& name);

private:
    struct Handles;
    // Nothing when the EGL display is there; else why not.
    std::optional<GlRendererReport> OpenX11(const std::string& name);
    std::optional<GlRendererReport> OpenWayland(const std::string& name);
    std::optional<GlRendererReport> DisplayFailure() const;
    GlRendererReport ReadRenderer();

    std::unique_ptr<Handles> m_handles;
};

}  // namespace platform::gtk
