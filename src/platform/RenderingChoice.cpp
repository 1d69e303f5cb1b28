#include "RenderingChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "TextForLog.h"

namespace platform {

namespace {

constexpr const char* kRenderingName = "VARNHOLT_RENDERING";
constexpr const char* kWebGlName = "VARNHOLT_WEBGL";
// Each setting's words, "auto" first: a word's place is its request's value.
constexpr std::array<std::string_view, 3> kRenderingValues = {"auto", "software", "gpu"};
constexpr std::array<std::string_view, 3> kWebGlValues = {"auto", "on", "off"};
// How much of a value not understood the warning shows.
constexpr std::size_t kShownCharacters = 40;

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

// The value's place among `values` ("auto" first, as in the requests' enums), blanks around it
// and case ignored. Unset, empty and unknown values are auto; an unknown one adds a warning.
template <std::size_t N>
std::size_t ReadSetting(const char* name, std::optional<std::string_view> setting,
                        const std::array<std::string_view, N>& values, std::vector<std::string>& warnings) {
    if (!setting) {
        return 0;
    }
    const std::string value = Lowercase(Trimmed(*setting));
    if (value.empty()) {
        return 0;
    }
    const auto found = std::find(values.begin(), values.end(), value);
    if (found != values.end()) {
        return static_cast<std::size_t>(found - values.begin());
    }
    std::string named;
    for (std::size_t i = 1; i < N; ++i) {
        named += std::string(values[i]) + (i + 1 < N ? ", " : " or ");
    }
    // The value as given, bounded and escaped: it ends up in a log a player may paste somewhere.
    warnings.push_back(std::string(name) + "='" + TextForLog(*setting, kShownCharacters) + "' is not " + named +
                       std::string(values[0]) + "; choosing by the display's GL");
    return 0;
}

// "VARNHOLT_WEBGL=off": the setting as the player gave it, for the log.
template <typename Request, std::size_t N>
std::string Named(const char* name, const std::array<std::string_view, N>& values, Request request) {
    return std::string(name) + "=" + std::string(values[static_cast<std::size_t>(request)]);
}

// What the display's GL says for views left to the client: whether it is the CPU, and why.
struct DisplayVerdict {
    bool software = false;
    std::string reason;
};

DisplayVerdict JudgeDisplay(const GlRendererReport& gl) {
    switch (gl.kind) {
        case GlRendererReport::Kind::Renderer:
            if (RenderingChoice::IsSoftwareRenderer(gl.text)) {
                return {true, "GL is rendered in software (" + gl.text + ")"};
            }
            return {false, "GL is rendered by " + gl.text};
        case GlRendererReport::Kind::NoGl: return {true, "the display has no GL (" + gl.text + ")"};
        case GlRendererReport::Kind::Unknown: break;
    }
    // Nothing known against it: the engine's own way.
    return {false, "the display's GL is unknown (" + gl.text + ")"};
}

}  // namespace

RenderingChoice::RenderingChoice(std::optional<std::string_view> rendering, std::optional<std::string_view> webGl) {
    m_request = static_cast<Request>(ReadSetting(kRenderingName, rendering, kRenderingValues, m_warnings));
    m_webGlRequest = static_cast<WebGlRequest>(ReadSetting(kWebGlName, webGl, kWebGlValues, m_warnings));
}

RenderingChoice::Decision RenderingChoice::Decide(const GlRendererReport& gl) const {
    const DisplayVerdict display = JudgeDisplay(gl);
    Decision decision;
    // The player's word stands against whatever the display says.
    const bool softwareDrawing = m_request == Request::Auto ? display.software : m_request == Request::Software;
    decision.drawing = softwareDrawing ? PageDrawing::Software : PageDrawing::Accelerated;
    decision.reason = m_request == Request::Auto ? display.reason : Named(kRenderingName, kRenderingValues, m_request);
    // WebGL follows the display's GL, not the way pages are drawn: a WebGL context renders
    // through GL either way, and on the CPU where GL is software.
    const bool webGlOff = m_webGlRequest == WebGlRequest::Auto ? display.software : m_webGlRequest == WebGlRequest::Off;
    decision.webGl = webGlOff ? WebGl::Withheld : WebGl::Offered;
    decision.webGlReason =
        m_webGlRequest == WebGlRequest::Auto ? display.reason : Named(kWebGlName, kWebGlValues, m_webGlRequest);
    return decision;
}

bool RenderingChoice::IsSoftwareRenderer(std::string_view renderer) {
    // Mesa's CPU drivers by the names their renderer strings carry; a layered driver names
    // the one beneath it ("zink Vulkan 1.3(llvmpipe …)"). "LLVM" alone is no sign: radeonsi's
    // string names the LLVM it compiles shaders with.
    static constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swrast", "lavapipe",
                                                                  "software rasterizer"};
    const std::string lower = Lowercase(renderer);
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

}  // namespace platform
