#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "WebView.h"

namespace platform {

// What the display's GL turned out to be, as far as the client could ask.
struct GlRendererReport {
    enum class Kind {
        Renderer,  // GL answered: `text` is its renderer string
        NoGl,      // the display offers no GL at all: `text` says what failed
        Unknown,   // the client cannot ask this kind of display: `text` says which
    };
    Kind kind = Kind::Unknown;
    std::string text;
};

// How views that would use the GPU (the game window's) draw their pages. Where GL is itself
// rendered in software (virtual machines, computers without a working driver) the GPU path is
// the slow one: every layer is composited by the CPU through GL, and every effect costs a
// shader compiled on the CPU. There, drawing in software is quicker and holds less memory. A
// broken driver draws a blank page: the player's setting (VARNHOLT_RENDERING) is the way out.
class RenderingChoice {
public:
    enum class Request { Auto, Software, Gpu };
    struct Decision {
        PageDrawing drawing = PageDrawing::Accelerated;
        std::string reason;  // for the verbose log
    };

    // From VARNHOLT_RENDERING's value; absent or empty is auto, and so is an unknown value,
    // with a warning.
    explicit RenderingChoice(std::optional<std::string_view> setting);

    Request Requested() const { return m_request; }
    // Empty unless the setting was not understood.
    const std::string& Warning() const { return m_warning; }
    // Whether the decision needs to know the display's GL.
    bool NeedsGlReport() const { return m_request == Request::Auto; }
    // The report is read only when the player left the choice to the client.
    Decision Decide(const GlRendererReport& gl) const;

    // llvmpipe, softpipe, swrast and their kin: renderers that are the CPU.
    static bool IsSoftwareRenderer(std::string_view renderer);

private:
    Request m_request = Request::Auto;
    std::string m_warning;
};

}  // namespace platform
