/*
 * Simulates a browser control that loads nothing. A navigation first asks the handler, then waits
 * as pending until the test calls FinishLoad or FailLoad, which commit the address and report
 * completion. Notification and wake-lock permissions are asked for by the origin of the committed
 * address. CallExternal answers from the configured external methods.
 */
#include "HeadlessWebView.h"

#include <algorithm>
#include <cctype>

#include "HeadlessWindow.h"

namespace platform::headless {

namespace {

// The origin of an address as the engine writes it: scheme and authority, lower case, without
// a user's name and password; "about://", "data://" … for what has no authority.
std::string OriginOf(const std::string& address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) {
        return {};
    }
    std::string origin = address.substr(0, colon) + "://";
    if (address.compare(colon, 3, "://") == 0) {
        std::size_t start = colon + 3;
        // find returns npos when no path, query or fragment follows, so the authority then runs to
        // the end.
        const std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
        const std::size_t at = address.find('@', start);
        // Only an '@' inside the authority marks a user part; one later in the path is ignored.
        if (at < end) {
            start = at + 1;
        }
        origin += address.substr(start, end - start);
    }
    std::transform(origin.begin(), origin.end(), origin.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return origin;
}

}  // namespace

HeadlessWebView::HeadlessWebView(HeadlessWindow& owner, WebViewEvents& events) : m_owner(&owner), m_events(events) {}

HeadlessWebView::~HeadlessWebView() {
    if (m_owner != nullptr) {
        m_owner->Forget(this);
    }
}

void HeadlessWebView::Navigate(const std::string& url) {
    m_navigateCalls.push_back(url);
    // Navigate records the call and then goes through the same handler check as any other request.
    RequestNavigation(url);
}

bool HeadlessWebView::RequestNavigation(const std::string& url, NavigatedPart part) {
    // A cancelled request leaves no trace in the started requests or the load state.
    if (m_events.OnBeforeNavigate2(url) == NavigationDecision::Cancel) {
        return false;
    }
    m_startedRequests.push_back(url);
    // A request that is not for the page is only recorded; the pending address and the load state
    // stay as they were.
    if (part == NavigatedPart::Page) {
        m_pendingUrl = url;
        m_loadState = LoadState::Loading;
    }
    return true;
}

void HeadlessWebView::FinishLoad() {
    // With no load pending, nothing changes and nothing is reported.
    if (m_pendingUrl.empty()) {
        return;
    }
    m_location = m_pendingUrl;
    m_pendingUrl.clear();
    m_heldWakeLocks = 0;  // the document that held them is gone
    m_title.clear();
    m_hasDocument = true;
    m_loadState = LoadState::Complete;
    m_events.OnDocumentComplete(m_location);
}

void HeadlessWebView::FailLoad(const std::string& error) {
    // The address is copied first because FinishLoad clears m_pendingUrl.
    const std::string url = m_pendingUrl;
    m_events.OnLoadFailed(url, error);
    ShowErrorPage(url, {});
    FinishLoad();
}

void HeadlessWebView::EnterPageFullScreen() {
    // Only a change of state is reported, so a repeated enter or leave stays silent.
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

PermissionDecision HeadlessWebView::AskForNotifications() {
    const std::string origin = OriginOf(m_location);
    const PermissionDecision decision = m_events.OnNotificationsRequested(origin);
    if (decision == PermissionDecision::Allow) {
        // Allowed origins are appended each time, so the same origin may appear more than once.
        m_notifyingOrigins.push_back(origin);
    }
    return decision;
}

bool HeadlessWebView::ShowNotification() {
    const std::string origin = OriginOf(m_location);
    // Only a page whose origin was allowed earlier can show a notification.
    if (std::find(m_notifyingOrigins.begin(), m_notifyingOrigins.end(), origin) == m_notifyingOrigins.end()) {
        return false;
    }
    ++m_shownNotifications;
    return true;
}

PermissionDecision HeadlessWebView::RequestScreenWakeLock() {
    const PermissionDecision decision = m_events.OnScreenWakeLockRequested(OriginOf(m_location));
    if (decision == PermissionDecision::Allow) {
        // Each allowed request adds one held lock until the next committed load resets the count.
        ++m_heldWakeLocks;
    }
    return decision;
}

bool HeadlessWebView::ClickNotification() {
    // A click needs at least one shown notification; clicks never lower the count.
    if (m_shownNotifications == 0) {
        return false;
    }
    m_events.OnNotificationClicked();
    return true;
}

std::optional<std::string> HeadlessWebView::CallExternal(const std::string& method, const std::string& argument) {
    // Constant methods are checked first: a name in both lists returns its constant and reports no
    // call. A message method reports the call and returns an empty string, and an unknown name
    // gives nullopt.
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
