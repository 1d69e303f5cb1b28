#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/RenderingChoice.h"

namespace {

using platform::GlRendererReport;
using platform::PageDrawing;
using platform::RenderingChoice;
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
        const RenderingChoice choice(setting ? std::optional<std::string_view>(*setting) : std::nullopt);
        EXPECT_EQ(choice.Requested(), request);
        EXPECT_EQ(choice.NeedsGlReport(), request == Request::Auto);
        if (!shown) {
            EXPECT_EQ(choice.Warning(), "");
            continue;
        }
        EXPECT_EQ(choice.Warning(),
                  "VARNHOLT_RENDERING='" + *shown + "' is not software, gpu or auto; choosing by the display's GL");
    }
}

TEST(RenderingChoice, DecidesFromTheSettingFirstThenFromTheDisplaysGl) {
    const GlRendererReport cpu{Kind::Renderer, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const GlRendererReport gpu{Kind::Renderer, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
    const GlRendererReport none{Kind::NoGl, "eglInitialize failed, EGL error 0x3001"};
    const GlRendererReport unknown{Kind::Unknown, "a display that is neither X11 nor Wayland"};
    const struct {
        const char* setting;  // null: unset
        GlRendererReport gl;
        PageDrawing drawing;
        const char* reasonNames;
    } cases[] = {
        {nullptr, cpu, PageDrawing::Software, "llvmpipe"},
        {nullptr, gpu, PageDrawing::Accelerated, "UHD Graphics 620"},
        {nullptr, none, PageDrawing::Software, "error 0x3001"},
        {nullptr, unknown, PageDrawing::Accelerated, "neither X11 nor Wayland"},
        {"nonsense", cpu, PageDrawing::Software, "llvmpipe"},
        {"nonsense", gpu, PageDrawing::Accelerated, "UHD Graphics 620"},
        // The player's word stands against whatever the display says.
        {"software", gpu, PageDrawing::Software, "VARNHOLT_RENDERING=software"},
        {"gpu", cpu, PageDrawing::Accelerated, "VARNHOLT_RENDERING=gpu"},
        {"gpu", none, PageDrawing::Accelerated, "VARNHOLT_RENDERING=gpu"},
    };
    for (const auto& [setting, gl, drawing, reasonNames] : cases) {
        SCOPED_TRACE(std::string(setting != nullptr ? setting : "(unset)") + " / " + gl.text);
        const RenderingChoice choice(setting != nullptr ? std::optional<std::string_view>(setting) : std::nullopt);
        const RenderingChoice::Decision decision = choice.Decide(gl);
        EXPECT_EQ(decision.drawing, drawing);
        EXPECT_NE(decision.reason.find(reasonNames), std::string::npos) << decision.reason;
    }
}

}  // namespace
