#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../WebView.h"

namespace platform::headless {

class HeadlessWindow;

// A browser in memory. A test plays the pages: it asks for navigations as a page or the
// user would, and finishes loads.
enum class NavigatedPart { Page, Frame };

class HeadlessWebView final : public WebView {
public:
    HeadlessWebView(HeadlessWindow& owner, WebViewEvents& events);
    ~HeadlessWebView() override;

    void Navigate(const std::string& url) override;
    void Stop() override { ++m_stopCount; m_pendingUrl.clear(); m_loadState = LoadState::Complete; }
    void SetVisible(bool visible) override {
        m_visible = visible;
        m_hasFocus = m_hasFocus && visible;  // a hidden control loses the focus
        m_visibilityHistory.push_back(visible);
    }
    bool IsVisible() const override { return m_visible; }
    void SetFocus() override { m_hasFocus = m_visible; }
    void SetSilent(bool silent) override { m_silent = silent; }
    LoadState GetLoadState() const override { return m_loadState; }
    bool HasDocument() const override { return m_hasDocument; }
    std::string GetLocation() const override { return m_location; }
    void MoveWindow(const Rect& rect) override { m_rect = rect; }
    Rect GetRect() const override { return m_rect; }
    void SetHostUiPolicy(const HostUiPolicy& policy) override { m_policy = policy; ++m_policyApplications; }
    void SetBackgroundColor(Color color) override { m_backgroundColor = color; }
    void Destroy() override { m_destroyed = true; }
    void ExposeExternal(const ExternalObject& external) override { m_external = external; }
    std::string GetTitle() const override { return m_title; }
    void ShowErrorPage(const std::string& address, PageFailure failure) override {
        m_errorPages.push_back(address);
        m_errorPageFailures.push_back(failure.kind);
    }
    void ShowLoadingIndication(const Rect& rectInWindow) override { m_loadingIndication = rectInWindow; }
    void SetPageDrawing(PageDrawing drawing) override { m_drawing = drawing; }
    void ReleaseScreenWakeLocks() override {
        m_heldWakeLocks = 0;
        ++m_wakeLockReleases;
    }
    PageDrawing Drawing() const { return m_drawing; }
    const std::optional<Rect>& LoadingIndication() const { return m_loadingIndication; }

    // A page (or the user) starts a navigation of the view's page, or of a frame in it: the
    // owner decides both alike, and only the page's becomes the view's load. True when it
    // went ahead.
    bool RequestNavigation(const std::string& url, NavigatedPart part = NavigatedPart::Page);
    // A page asks for a new window, after a click unless told otherwise.
    void RequestNewWindow(const std::string& url, UserGesture gesture = UserGesture::Present) {
        m_events.OnNewWindow(url, gesture);
    }
    // A page sends a file: where the owner saves it, or nothing. The page stays as it is.
    std::optional<std::string> OfferDownload(const DownloadOffer& offer) { return m_events.OnDownloadOffered(offer); }
    // A file being saved at this path is complete, or could not be written.
    void FinishDownload(const std::string& path, DownloadOutcome outcome) { m_events.OnDownloadFinished(path, outcome); }
    // The pending load finishes.
    void FinishLoad();
    // The pending load fails; the error page shows in its place, as the real view does.
    void FailLoad(const std::string& error);
    // The page's title changes (empty: the page has none).
    void SetTitle(const std::string& title) {
        m_title = title;
        m_events.OnTitleChanged(title);
    }
    // A page calls window.external: a constant method answers at once; nullopt when the
    // page finds no such method.
    std::optional<std::string> CallExternal(const std::string& method, const std::string& argument = {});
    // An element of the page goes full screen (the player pressed the game's button), or
    // comes out of it (the engine's Escape, the page's exitFullscreen).
    void EnterPageFullScreen();
    void LeavePageFullScreen();
    bool IsPageFullScreen() const { return m_pageFullScreen; }
    // The web process dies; its page's full screen goes with it, unreported, as in the engine,
    // and so do the origins it let show notifications.
    void KillWebProcess() {
        m_location.clear();
        m_heldWakeLocks = 0;
        m_pageFullScreen = false;
        m_notifyingOrigins.clear();
        m_events.OnWebProcessTerminated();
    }
    // The loaded page asks to show desktop notifications on a click of the player's (the
    // engine refuses the rest): the owner's answer, given with the page's origin. An allowed
    // origin may show notifications until the web process dies.
    PermissionDecision AskForNotifications();
    // The loaded page shows a notification on the desktop; false when its origin may not.
    bool ShowNotification();
    // The player clicks a notification on the desktop; false when none is there.
    bool ClickNotification();
    // The loaded page asks to keep the screen on: the owner's answer, given with the page's
    // origin; an allowed lock is held (the desktop always answers here) until the page goes,
    // its process dies or the owner releases the view's locks.
    PermissionDecision RequestScreenWakeLock();
    int HeldScreenWakeLocks() const { return m_heldWakeLocks; }
    // How often the owner released the view's locks.
    int ScreenWakeLockReleases() const { return m_wakeLockReleases; }
    const ExternalObject& External() const { return m_external; }
    void SetLoadState(LoadState state) { m_loadState = state; }
    void SetHasDocument(bool hasDocument) { m_hasDocument = hasDocument; }
    void Detach() { m_owner = nullptr; }

    const std::vector<std::string>& NavigateCalls() const { return m_navigateCalls; }
    const std::vector<std::string>& StartedRequests() const { return m_startedRequests; }
    const std::vector<bool>& VisibilityHistory() const { return m_visibilityHistory; }
    const std::string& PendingUrl() const { return m_pendingUrl; }
    int StopCount() const { return m_stopCount; }
    const std::vector<std::string>& ErrorPages() const { return m_errorPages; }
    const std::vector<PageFailure::Kind>& ErrorPageFailures() const { return m_errorPageFailures; }
    bool IsSilent() const { return m_silent; }
    // Whether the keys go into the page.
    bool HasFocus() const { return m_hasFocus; }
    bool IsDestroyed() const { return m_destroyed; }
    const HostUiPolicy& Policy() const { return m_policy; }
    int PolicyApplications() const { return m_policyApplications; }
    const std::optional<Color>& BackgroundColor() const { return m_backgroundColor; }

private:
    HeadlessWindow* m_owner;
    WebViewEvents& m_events;
    std::vector<std::string> m_navigateCalls;
    std::vector<std::string> m_startedRequests;
    std::vector<bool> m_visibilityHistory;
    std::vector<std::string> m_errorPages;
    std::vector<PageFailure::Kind> m_errorPageFailures;
    std::optional<Rect> m_loadingIndication;
    PageDrawing m_drawing = PageDrawing::Accelerated;
    std::string m_pendingUrl;
    std::string m_location;
    std::string m_title;
    ExternalObject m_external;
    Rect m_rect;
    HostUiPolicy m_policy;
    std::optional<Color> m_backgroundColor;
    int m_policyApplications = 0;
    LoadState m_loadState = LoadState::Complete;
    int m_stopCount = 0;
    bool m_visible = true;
    bool m_silent = false;
    bool m_hasFocus = false;
    bool m_hasDocument = false;
    bool m_destroyed = false;
    bool m_pageFullScreen = false;
    std::vector<std::string> m_notifyingOrigins;
    int m_shownNotifications = 0;
    int m_heldWakeLocks = 0;
    int m_wakeLockReleases = 0;
};

}  // namespace platform::headless
