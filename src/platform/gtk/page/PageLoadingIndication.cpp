/*
 * Covers the view's place with a loading ring until the top document's first frame, then removes
 * it for good. ShowAt creates the indicator and starts the slow timer, and Attach supplies the
 * view's content manager. Only once both exist does WatchForFirstFrame raise the ring, open the
 * script channel and keep the painted script with the content. The first-frame message cancels the
 * timer, drops the ring and forgets the script. Withdraw ends everything without waiting for that
 * message.
 */
#include "PageLoadingIndication.h"

#include <string>
#include <utility>

#include "../../Timeline.h"
#include "../controls/ControlLayer.h"
#include "../panels/GtkLoadingIndicator.h"
#include "ViewUserContent.h"

namespace platform::gtk {

namespace {
// The painted script tells the host here once the first frame of the top document has been produced.
constexpr const char* kPaintedHandler = "varnholtPainted";
// Longer than any healthy portal takes, short enough that nobody has given up yet.
constexpr std::chrono::seconds kSlowAfter{15};
}  // namespace

PageLoadingIndication::PageLoadingIndication(std::shared_ptr<ControlLayer> layer, ViewUserContent& content,
                                             std::function<void()> retry)
    : m_layer(std::move(layer)), m_userContent(content), m_retry(std::move(retry)) {}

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
    // The timer starts only with a new indicator, so moving an existing one does not restart the
    // slow count.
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
    // The script is kept only once, even though a second ShowAt or Attach reaches this point
    // again.
    if (!m_script) {
        m_script = PageUserScript("painted.js", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr);
        m_userContent.Keep(m_script);
    }
}

void PageLoadingIndication::ListenForFirstFrame() {
    if (m_painted) {
        return;
    }
    m_painted = std::make_unique<ScriptChannel>(m_content.get(), kPaintedHandler, nullptr,
                                                [this](JSCValue*) { OnFirstFrame(); });
}

void PageLoadingIndication::OnFirstFrame() {
    if (!m_indicator) {
        return;
    }
    Milestone("first page painted");
    m_slow.Cancel();
    m_indicator.reset();
    // Set after the ring is gone, so that later ShowAt calls return early instead of making a new
    // one.
    m_finished = true;
    if (m_script) {
        m_userContent.Forget(std::exchange(m_script, nullptr));
    }
}

void PageLoadingIndication::Withdraw() {
    m_finished = true;
    m_slow.Cancel();
    m_indicator.reset();
    // Closing the channel means a late first-frame message finds no listener.
    m_painted.reset();
}

}  // namespace platform::gtk
