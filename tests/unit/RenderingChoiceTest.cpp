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

TEST(RenderingChoice, ReadsThePlayersSettingAndFallsBackToAutoWithAWarning) {
    const struct {
        std::optional<std::string> setting;
        RenderingChoice::Request request;
        bool warned;
    } cases[] = {
        {std::nullopt, RenderingChoice::Request::Auto, false},
        {"", RenderingChoice::Request::Auto, false},
        {"auto", RenderingChoice::Request::Auto, false},
        {"software", RenderingChoice::Request::Software, false},
        {" Software\n", RenderingChoice::Request::Software, false},
        {"gpu", RenderingChoice::Request::Gpu, false},
        {"GPU", RenderingChoice::Request::Gpu, false},
        {"hardware", RenderingChoice::Request::Auto, true},
        {"soft", RenderingChoice::Request::Auto, true},
        {"0", RenderingChoice::Request::Auto, true},
    };
    for (const auto& [setting, request, warned] : cases) {
        SCOPED_TRACE(setting.value_or("(unset)"));
        const RenderingChoice choice(setting ? std::optional<std::string_view>(*setting) : std::nullopt);
        EXPECT_EQ(choice.Requested(), request);
        EXPECT_EQ(choice.NeedsGlReport(), request == RenderingChoice::Request::Auto);
        EXPECT_EQ(!choice.Warning().empty(), warned) << choice.Warning();
        if (warned) {
            EXPECT_NE(choice.Warning().find("VARNHOLT_RENDERING='" + *setting + "'"), std::string::npos)
                << choice.Warning();
        }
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
