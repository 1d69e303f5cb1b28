#include "RenderingChoice.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "TextForLog.h"

namespace platform {

namespace {

constexpr const char* kSettingName = "VARNHOLT_RENDERING";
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

}  // namespace

RenderingChoice::RenderingChoice(std::optional<std::string_view> setting) {
    if (!setting) {
        return;
    }
    const std::string value = Lowercase(Trimmed(*setting));
    if (value == "software") {
        m_request = Request::Software;
    } else if (value == "gpu") {
        m_request = Request::Gpu;
    } else if (!value.empty() && value != "auto") {
        // The value as given, bounded and escaped: it ends up in a log a player may paste somewhere.
        m_warning = std::string(kSettingName) + "='" + TextForLog(*setting, kShownCharacters) +
                    "' is not software, gpu or auto; choosing by the display's GL";
    }
}

RenderingChoice::Decision RenderingChoice::Decide(const GlRendererReport& gl) const {
    switch (m_request) {
        case Request::Software: return {PageDrawing::Software, std::string(kSettingName) + "=software"};
        case Request::Gpu: return {PageDrawing::Accelerated, std::string(kSettingName) + "=gpu"};
        case Request::Auto: break;
    }
    switch (gl.kind) {
        case GlRendererReport::Kind::Renderer:
            if (IsSoftwareRenderer(gl.text)) {
                return {PageDrawing::Software, "GL is rendered in software (" + gl.text + ")"};
            }
            return {PageDrawing::Accelerated, "GL is rendered by " + gl.text};
        case GlRendererReport::Kind::NoGl: return {PageDrawing::Software, "the display has no GL (" + gl.text + ")"};
        case GlRendererReport::Kind::Unknown: break;
    }
    // Nothing known against it: the engine's own way.
    return {PageDrawing::Accelerated, "the display's GL is unknown (" + gl.text + ")"};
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
