#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "WebView.h"

namespace platform {

// What the display's GL turned out to be, as far as the client could ask.
struct GlRendererReport {
    enum class Kind {
        Renderer,  // GL answered: `text` is its renderer string
        NoGl,      // the display offers no GL at all (or its driver did not answer): `text` says what failed
        Unknown,   // the client cannot ask this kind of display: `text` says which
    };
    Kind kind = Kind::Unknown;
    std::string text;
};

// Whether a view's pages may make WebGL contexts.
enum class WebGl { Offered, Withheld };

// How views that would use the GPU (the game window's) draw their pages, and whether they
// get WebGL. Where GL is itself rendered in software (virtual machines, computers without a
// working driver) the GPU path is the slow one: every layer is composited by the CPU through
// GL, and every effect costs a shader compiled on the CPU. There, drawing in software is
// quicker and holds less memory, and a game offered no WebGL uses its 2D renderer, which
// draws more frames for less of the CPU than WebGL rendered on the CPU and copied back into
// the page. A broken driver draws a blank page: the player's settings (VARNHOLT_RENDERING,
// VARNHOLT_WEBGL) are the way out, either way.
class RenderingChoice {
public:
    enum class Request { Auto, Software, Gpu };
    enum class WebGlRequest { Auto, On, Off };
    struct Decision {
        PageDrawing drawing = PageDrawing::Accelerated;
        std::string reason;  // for the verbose log
        WebGl webGl = WebGl::Offered;
        std::string webGlReason;
    };

    // From VARNHOLT_RENDERING's and VARNHOLT_WEBGL's values; absent or empty is auto, and so
    // is an unknown value, with a warning.
    RenderingChoice(std::optional<std::string_view> rendering, std::optional<std::string_view> webGl);

    Request Requested() const { return m_request; }
    WebGlRequest WebGlRequested() const { return m_webGlRequest; }
    // One line for each setting that was not understood.
    const std::vector<std::string>& Warnings() const { return m_warnings; }
    // Whether the decision needs to know the display's GL.
    bool NeedsGlReport() const { return m_request == Request::Auto || m_webGlRequest == WebGlRequest::Auto; }
    // The report is read only for what the player left to the client.
    Decision Decide(const GlRendererReport& gl) const;

    // llvmpipe, softpipe, swrast and their kin: renderers that are the CPU.
    static bool IsSoftwareRenderer(std::string_view renderer);

private:
    Request m_request = Request::Auto;
    WebGlRequest m_webGlRequest = WebGlRequest::Auto;
    std::vector<std::string> m_warnings;
};

}  // namespace platform
