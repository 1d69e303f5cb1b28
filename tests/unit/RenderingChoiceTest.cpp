#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RenderingChoice.h"

namespace {

using platform::GlRendererReport;
using platform::PageDrawing;
using platform::RenderingChoice;
using platform::WebGl;
using Kind = GlRendererReport::Kind;

// Renderer strings as drivers print them.
TEST(RenderingChoice, TellsCpuRenderersFromGpus) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
        {"zink Vulkan 1.3(lavapipe)", true},
        {"LLVMPIPE (LLVM 17.0.0, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        // radeonsi names the LLVM it compiles shaders with: no CPU renderer for that.
        {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) Xe Graphics (TGL GT2))", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases) {
        EXPECT_EQ(RenderingChoice::IsSoftwareRenderer(renderer), software) << renderer;
    }
}

std::optional<std::string_view> Setting(const std::optional<std::string>& value) {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
}
std::optional<std::string_view> Setting(const char* value) {
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

// The warning quotes the value as the player gave it, for a supporter to see what went wrong,
// but never more than 40 characters of it, cut between characters, and never a control
// character or a byte that is no UTF-8 (a log is pasted into terminals, forums and tickets).
TEST(RenderingChoice, ReadsThePlayersSettingAndFallsBackToAutoWithAWarning) {
    using Request = RenderingChoice::Request;
    const std::string forty(40, 'x');
    const std::string hanzi = std::string(39, 'x') + "图形";  // a byte cut at 40 splits 图
    const struct {
        std::optional<std::string> setting;
        Request request;
        std::optional<std::string> shown;  // the value as the warning quotes it; none: no warning
    } cases[] = {
        {std::nullopt, Request::Auto, std::nullopt},
        {"", Request::Auto, std::nullopt},
        {" \t\n", Request::Auto, std::nullopt},
        {"auto", Request::Auto, std::nullopt},
        {"software", Request::Software, std::nullopt},
        {" Software\n", Request::Software, std::nullopt},
        {"gpu", Request::Gpu, std::nullopt},
        {"GPU", Request::Gpu, std::nullopt},
        {"hardware", Request::Auto, "hardware"},
        {"soft", Request::Auto, "soft"},
        {"0", Request::Auto, "0"},
        // The other setting's words mean nothing here.
        {"on", Request::Auto, "on"},
        {"图形", Request::Auto, "图形"},
        // Control characters inside the value: a forged log line, a terminal's escape sequence.
        {"gpu\nWARNING forged", Request::Auto, "gpu\\nWARNING forged"},
        {"x\r\t\x1b[2J\x7f", Request::Auto, "x\\r\\t\\x1b[2J\\x7f"},
        {"x\xc2\x9b" "31m", Request::Auto, "x\\u009b31m"},
        {std::string("x\0y", 3), Request::Auto, "x\\x00y"},
        // Bytes that are no UTF-8: stray, cut off, overlong, a surrogate.
        {"gpu\xff", Request::Auto, "gpu\\xff"},
        {"x\xe5\x9b", Request::Auto, "x\\xe5\\x9b"},
        {"\xc0\xaf", Request::Auto, "\\xc0\\xaf"},
        {"\xed\xa0\x80", Request::Auto, "\\xed\\xa0\\x80"},
        // The cut: at 40 characters, whatever their size in bytes, and only past them.
        {forty, Request::Auto, forty},
        {forty + "y", Request::Auto, forty + "…"},
        {hanzi, Request::Auto, std::string(39, 'x') + "图…"},
        {std::string(41, '\xff'), Request::Auto, [] {
             std::string escaped;
             for (int i = 0; i < 40; ++i) escaped += "\\xff";
             return escaped + "…";
         }()},
    };
    for (const auto& [setting, request, shown] : cases) {
        SCOPED_TRACE(setting.value_or("(unset)"));
        const RenderingChoice choice(Setting(setting), std::nullopt);
        EXPECT_EQ(choice.Requested(), request);
        if (!shown) {
            EXPECT_TRUE(choice.Warnings().empty());
            continue;
        }
        EXPECT_EQ(choice.Warnings(),
                  std::vector<std::string>{"VARNHOLT_RENDERING='" + *shown +
                                           "' is not software, gpu or auto; choosing by the display's GL"});
    }
}

// The WebGL setting is read the same way, with its own words and its own warning; each
// setting not understood is said once, and neither spoils the other.
TEST(RenderingChoice, ReadsTheWebGlSettingBesideTheRenderingSetting) {
    using WebGlRequest = RenderingChoice::WebGlRequest;
    using Request = RenderingChoice::Request;
    const struct {
        const char* rendering;  // null: unset
        const char* webGl;
        Request request;
        WebGlRequest webGlRequest;
        std::vector<std::string> warnings;
    } cases[] = {
        {nullptr, nullptr, Request::Auto, WebGlRequest::Auto, {}},
        {nullptr, "", Request::Auto, WebGlRequest::Auto, {}},
        {nullptr, "auto", Request::Auto, WebGlRequest::Auto, {}},
        {nullptr, "on", Request::Auto, WebGlRequest::On, {}},
        {nullptr, " ON\n", Request::Auto, WebGlRequest::On, {}},
        {nullptr, "\tOff ", Request::Auto, WebGlRequest::Off, {}},
        {"software", "on", Request::Software, WebGlRequest::On, {}},
        {nullptr, "1",
         Request::Auto, WebGlRequest::Auto,
         {"VARNHOLT_WEBGL='1' is not on, off or auto; choosing by the display's GL"}},
        {"gpu", "gpu",
         Request::Gpu, WebGlRequest::Auto,
         {"VARNHOLT_WEBGL='gpu' is not on, off or auto; choosing by the display's GL"}},
        {nullptr, "off\x1b[2J",
         Request::Auto, WebGlRequest::Auto,
         {"VARNHOLT_WEBGL='off\\x1b[2J' is not on, off or auto; choosing by the display's GL"}},
        {"yes", "yes",
         Request::Auto, WebGlRequest::Auto,
         {"VARNHOLT_RENDERING='yes' is not software, gpu or auto; choosing by the display's GL",
          "VARNHOLT_WEBGL='yes' is not on, off or auto; choosing by the display's GL"}},
    };
    for (const auto& [rendering, webGl, request, webGlRequest, warnings] : cases) {
        SCOPED_TRACE(std::string(rendering != nullptr ? rendering : "(unset)") + " / " +
                     (webGl != nullptr ? webGl : "(unset)"));
        const RenderingChoice choice(Setting(rendering), Setting(webGl));
        EXPECT_EQ(choice.Requested(), request);
        EXPECT_EQ(choice.WebGlRequested(), webGlRequest);
        EXPECT_EQ(choice.Warnings(), warnings);
        // The display is asked only when something is left to it.
        EXPECT_EQ(choice.NeedsGlReport(), request == Request::Auto || webGlRequest == WebGlRequest::Auto);
    }
}

// Each setting decides its own part; what is left to the client follows the display's GL:
// drawing in software and no WebGL where GL is the CPU or missing (or its driver did not
// answer), the GPU and WebGL where it is a GPU or cannot be asked.
TEST(RenderingChoice, DecidesFromTheSettingsFirstThenFromTheDisplaysGl) {
    const GlRendererReport cpu{Kind::Renderer, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const GlRendererReport gpu{Kind::Renderer, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
    const GlRendererReport none{Kind::NoGl, "eglInitialize failed, EGL error 0x3001"};
    const GlRendererReport unknown{Kind::Unknown, "a display that is neither X11 nor Wayland"};
    constexpr WebGl kOffered = WebGl::Offered;
    constexpr WebGl kWithheld = WebGl::Withheld;
    const struct {
        const char* rendering;  // null: unset
        const char* webGl;
        GlRendererReport gl;
        PageDrawing drawing;
        const char* reasonNames;
        WebGl webGlDecision;
        const char* webGlReasonNames;
    } cases[] = {
        {nullptr, nullptr, cpu, PageDrawing::Software, "in software (llvmpipe", kWithheld, "in software (llvmpipe"},
        {nullptr, nullptr, gpu, PageDrawing::Accelerated, "UHD Graphics 620", kOffered, "UHD Graphics 620"},
        {nullptr, nullptr, none, PageDrawing::Software, "error 0x3001", kWithheld, "error 0x3001"},
        {nullptr, nullptr, unknown, PageDrawing::Accelerated, "neither X11 nor Wayland", kOffered, "neither X11"},
        {"nonsense", "nonsense", cpu, PageDrawing::Software, "llvmpipe", kWithheld, "llvmpipe"},
        {"nonsense", "nonsense", gpu, PageDrawing::Accelerated, "UHD Graphics 620", kOffered, "UHD Graphics 620"},
        // The player's word stands against whatever the display says.
        {"software", nullptr, gpu, PageDrawing::Software, "VARNHOLT_RENDERING=software", kOffered, "UHD Graphics"},
        {"gpu", nullptr, cpu, PageDrawing::Accelerated, "VARNHOLT_RENDERING=gpu", kWithheld, "llvmpipe"},
        {"gpu", nullptr, none, PageDrawing::Accelerated, "VARNHOLT_RENDERING=gpu", kWithheld, "error 0x3001"},
        {nullptr, "on", cpu, PageDrawing::Software, "llvmpipe", kOffered, "VARNHOLT_WEBGL=on"},
        {nullptr, "on", none, PageDrawing::Software, "error 0x3001", kOffered, "VARNHOLT_WEBGL=on"},
        {nullptr, "off", gpu, PageDrawing::Accelerated, "UHD Graphics 620", kWithheld, "VARNHOLT_WEBGL=off"},
        {"software", "on", gpu, PageDrawing::Software, "VARNHOLT_RENDERING=software", kOffered, "VARNHOLT_WEBGL=on"},
        {"gpu", "off", cpu, PageDrawing::Accelerated, "VARNHOLT_RENDERING=gpu", kWithheld, "VARNHOLT_WEBGL=off"},
    };
    for (const auto& [rendering, webGl, gl, drawing, reasonNames, webGlDecision, webGlReasonNames] : cases) {
        SCOPED_TRACE(std::string(rendering != nullptr ? rendering : "(unset)") + " / " +
                     (webGl != nullptr ? webGl : "(unset)") + " / " + gl.text);
        const RenderingChoice choice(Setting(rendering), Setting(webGl));
        const RenderingChoice::Decision decision = choice.Decide(gl);
        EXPECT_EQ(decision.drawing, drawing);
        EXPECT_NE(decision.reason.find(reasonNames), std::string::npos) << decision.reason;
        EXPECT_EQ(decision.webGl, webGlDecision);
        EXPECT_NE(decision.webGlReason.find(webGlReasonNames), std::string::npos) << decision.webGlReason;
    }
}

}  // namespace
