#include "PageLoadingIndication.h"

#include <string>

#include "../../Timeline.h"
#include "../controls/ControlLayer.h"
#include "../panels/GtkLoadingIndicator.h"

namespace platform::gtk {

namespace {
// Tells the host once the first frame of the top document has been produced.
constexpr const char* kPaintedHandler = "varnholtPainted";
constexpr const char* kPaintedScript =
    "(function () { if (window.top !== window) return;"
    " requestAnimationFrame(function () { requestAnimationFrame(function () {"
    " try { window.webkit.messageHandlers.varnholtPainted.postMessage(0); } catch (e) {} }); }); })();";
// Longer than any healthy portal takes, short enough that nobody has given up yet.
constexpr std::chrono::seconds kSlowAfter{15};
}  // namespace

PageLoadingIndication::PageLoadingIndication(std::shared_ptr<ControlLayer> layer, std::function<void()> retry)
    : m_layer(std::move(layer)), m_retry(std::move(retry)) {}

PageLoadingIndication::~PageLoadingIndication() { Withdraw(); }

void PageLoadingIndication::ShowAt(const Rect& rectInWindow) {
    if (m_finished) {
        return;
    }
    if (m_indicator) {
        m_indicator->MoveTo(rectInWindow);
        return;
    }
    m_indicator = std::make_unique<GtkLoadingIndicator>(m_layer, rectInWindow);
    m_slow.RunAfterSeconds(kSlowAfter, [this] { OnSlow(); });
    WatchForFirstFrame();
}

void PageLoadingIndication::OnSlow() {
    if (!m_indicator) {
        return;
    }
    Milestone("page slow, retry offered");
    m_indicator->ShowSlowNotice([this] { m_retry(); });
}

void PageLoadingIndication::Attach(WebKitUserContentManager* content) {
    m_content = RetainObject(content);
    WatchForFirstFrame();
}

void PageLoadingIndication::WatchForFirstFrame() {
    // Needs both the indication and the view's content, whichever comes last.
    if (!m_indicator || !m_content) {
        return;
    }
    m_indicator->Raise();
    ListenForFirstFrame();
    AddScript();
}

void PageLoadingIndication::AddScript() {
    if (!m_indicator || !m_content) {
        return;
    }
    if (!m_script) {
        m_script.reset(webkit_user_script_new(kPaintedScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr));
    }
    webkit_user_content_manager_add_script(m_content.get(), m_script.get());
}

void PageLoadingIndication::ListenForFirstFrame() {
    if (m_listening) {
        return;
    }
    webkit_user_content_manager_register_script_message_handler(m_content.get(), kPaintedHandler);
    m_signals.Connect(m_content.get(), (std::string("script-message-received::") + kPaintedHandler).c_str(),
                      +[](WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
                          static_cast<PageLoadingIndication*>(self)->OnFirstFrame();
                      }, this);
    m_listening = true;
}

void PageLoadingIndication::OnFirstFrame() {
    if (!m_indicator) {
        return;
    }
    Milestone("first page painted");
    m_slow.Cancel();
    m_indicator.reset();
    m_finished = true;
    if (m_content && m_script) {
        webkit_user_content_manager_remove_script(m_content.get(), m_script.get());
    }
}

void PageLoadingIndication::Withdraw() {
    m_finished = true;
    m_slow.Cancel();
    m_indicator.reset();
    m_signals.DisconnectAll();
}

}  // namespace platform::gtk
