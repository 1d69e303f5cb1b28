#include "HeadlessWebView.h"

#include "HeadlessWindow.h"

namespace platform::headless {

HeadlessWebView::HeadlessWebView(HeadlessWindow& owner, WebViewEvents& events) : m_owner(&owner), m_events(events) {}

HeadlessWebView::~HeadlessWebView() {
    if (m_owner != nullptr) {
        m_owner->Forget(this);
    }
}

void HeadlessWebView::Navigate(const std::string& url) {
    m_navigateCalls.push_back(url);
    RequestNavigation(url);
}

bool HeadlessWebView::RequestNavigation(const std::string& url, NavigatedPart part) {
    if (m_events.OnBeforeNavigate2(url) == NavigationDecision::Cancel) {
        return false;
    }
    m_startedRequests.push_back(url);
    if (part == NavigatedPart::Page) {
        m_pendingUrl = url;
        m_loadState = LoadState::Loading;
    }
    return true;
}

void HeadlessWebView::FinishLoad() {
    if (m_pendingUrl.empty()) {
        return;
    }
    m_location = m_pendingUrl;
    m_pendingUrl.clear();
    m_title.clear();
    m_hasDocument = true;
    m_loadState = LoadState::Complete;
    m_events.OnDocumentComplete(m_location);
}

void HeadlessWebView::FailLoad(const std::string& error) {
    const std::string url = m_pendingUrl;
    m_events.OnLoadFailed(url, error);
    ShowErrorPage(url, {});
    FinishLoad();
}

void HeadlessWebView::EnterPageFullScreen() {
    if (!m_pageFullScreen) {
        m_pageFullScreen = true;
        m_events.OnEnterFullScreen();
    }
}

void HeadlessWebView::LeavePageFullScreen() {
    if (m_pageFullScreen) {
        m_pageFullScreen = false;
        m_events.OnLeaveFullScreen();
    }
}

std::optional<std::string> HeadlessWebView::CallExternal(const std::string& method, const std::string& argument) {
    for (const auto& [name, value] : m_external.constantMethods) {
        if (name == method) {
            return value;
        }
    }
    for (const std::string& name : m_external.messageMethods) {
        if (name == method) {
            m_events.OnExternalCall(method, argument);
            return std::string();
        }
    }
    return std::nullopt;
}

}  // namespace platform::headless
