#include "PageDrawingPolicy.h"

#include <chrono>
#include <cstdlib>

#include "GlRendererProbe.h"

namespace platform::gtk {

namespace {

std::optional<std::string_view> Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

}  // namespace

PageDrawingPolicy::PageDrawingPolicy(Log& log)
    : m_log(log), m_choice(Environment("VARNHOLT_RENDERING"), Environment("VARNHOLT_WEBGL")) {
    for (const std::string& warning : m_choice.Warnings()) {
        m_log.Write(LogLevel::Warning, warning);
    }
    if (m_choice.NeedsGlReport()) {
        m_probe = std::make_unique<GlRendererProbe>(gdk_display_get_default());
    }
}

PageDrawingPolicy::~PageDrawingPolicy() {
    m_probe.reset();
    if (GlRendererProbe::ThreadLeftBehind()) {
        m_log.Write(LogLevel::Warning, "the GL driver has not answered since the start; the client ends without "
                                       "tearing down what the driver may still use");
    }
}

void PageDrawingPolicy::Apply(WebKitSettings* settings, PageDrawing asked) {
    if (asked == PageDrawing::Software) {
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        return;
    }
    const RenderingChoice::Decision& decision = Settle();
    // The GPU where a page asks for compositing: the engine's own way.
    webkit_settings_set_hardware_acceleration_policy(settings, decision.drawing == PageDrawing::Software
                                                                   ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
    webkit_settings_set_enable_webgl(settings, decision.webGl == WebGl::Offered ? TRUE : FALSE);
}

const RenderingChoice::Decision& PageDrawingPolicy::Settle() {
    if (m_gpuViews) {
        return *m_gpuViews;
    }
    const auto waitStarted = std::chrono::steady_clock::now();
    const GlRendererReport report = m_probe ? m_probe->Report() : GlRendererReport{};
    m_gpuViews = m_choice.Decide(report);
    std::string line = std::string("game pages drawn ") +
                       (m_gpuViews->drawing == PageDrawing::Software ? "in software" : "on the GPU") + ": " +
                       m_gpuViews->reason;
    if (m_probe) {
        line += m_probe->Answered() ? "; asked in " + std::to_string(m_probe->Took().count()) + " ms"
                                    : std::string("; no answer yet");
        // The engine has its own GL by now (it started with the launcher's first frame): the
        // probe's connection and EGL display go (what its thread allocated is handed back to
        // the system with the launcher's memory when the launcher closes). A probe that has
        // not answered stays until the client ends, which waits for it a bounded time.
        if (m_probe->Answered()) {
            m_probe.reset();
        }
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  waitStarted);
        line += ", waited " + std::to_string(waited.count()) + " ms";
    }
    m_log.Write(LogLevel::Debug, line);
    m_log.Write(LogLevel::Debug, std::string(m_gpuViews->webGl == WebGl::Offered ? "game pages with WebGL: "
                                                                                 : "game pages without WebGL: ") +
                                     m_gpuViews->webGlReason);
    return *m_gpuViews;
}

}  // namespace platform::gtk
