#include "PageDrawingPolicy.h"

#include <chrono>
#include <cstdlib>

#include "GlRendererProbe.h"

namespace platform::gtk {

namespace {

std::optional<std::string_view> RenderingSetting() {
    const char* value = std::getenv("VARNHOLT_RENDERING");
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

PageDrawingPolicy::PageDrawingPolicy(Log& log) : m_log(log), m_choice(RenderingSetting()) {
    if (!m_choice.Warning().empty()) {
        m_log.Write(LogLevel::Warning, m_choice.Warning());
    }
    if (m_choice.NeedsGlReport()) {
        m_probe = std::make_unique<GlRendererProbe>(gdk_display_get_default());
    }
}

PageDrawingPolicy::~PageDrawingPolicy() = default;

WebKitHardwareAccelerationPolicy PageDrawingPolicy::For(PageDrawing asked) {
    const PageDrawing drawing = asked == PageDrawing::Software ? PageDrawing::Software : Settle();
    // The GPU where a page asks for compositing: the engine's own way.
    return drawing == PageDrawing::Software ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                            : WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND;
}

PageDrawing PageDrawingPolicy::Settle() {
    if (m_gpuViews) {
        return *m_gpuViews;
    }
    const auto waitStarted = std::chrono::steady_clock::now();
    const GlRendererReport report = m_probe ? m_probe->Report() : GlRendererReport{};
    const RenderingChoice::Decision decision = m_choice.Decide(report);
    m_gpuViews = decision.drawing;
    std::string line = std::string("game pages drawn ") +
                       (decision.drawing == PageDrawing::Software ? "in software" : "on the GPU") + ": " +
                       decision.reason;
    if (m_probe) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  waitStarted);
        line += "; asked in " + std::to_string(m_probe->Took().count()) + " ms, waited " +
                std::to_string(waited.count()) + " ms";
        // The engine has its own GL by now (it started with the launcher's first frame): the
        // probe's connection and EGL display go (what its thread allocated is handed back to
        // the system with the launcher's memory when the launcher closes).
        m_probe.reset();
    }
    m_log.Write(LogLevel::Debug, line);
    return decision.drawing;
}

}  // namespace platform::gtk
