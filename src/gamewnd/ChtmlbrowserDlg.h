/*
 * Declares the game window's class. SkinnedDialog supplies the window and caption-button hooks it
 * overrides, and the platform's web view and tray icon call back through the two event interfaces
 * it implements. New-window and download events are forwarded to a NewWindowRequests and a
 * DownloadRequests member, full-screen changes go to the dialog's own SetFullScreen, and a close
 * request goes to OnClose. The browser and tray icon are owned through unique_ptr members, and the
 * chat dialog through m_pChatDlg.
 */
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "../browser/DownloadRequests.h"
#include "../browser/NewWindowRequests.h"
#include "../platform/Services.h"
#include "../platform/TrayIcon.h"
#include "../platform/WebView.h"
#include "../skin/SkinnedDialog.h"

class ChatDlg;

// The window that shows the game: a skinned frame with caption buttons, a browser over its
// client area, a tray icon, and window.external.getAppVersion for its pages.
class ChtmlbrowserDlg : public SkinnedDialog, public platform::WebViewEvents, public platform::TrayEvents {
public:
    // Caption button ids: the text buttons take 10 to 14 and the frame's close, maximize and
    // minimize take 110 to 112, so none equals the tray menu's 15 or 17.
    enum CaptionButton {
        kHomeButton = 10,
        kChargeButton = 11,
        kReloadButton = 12,
        kClearCacheButton = 13,
        kChatButton = 14,
        kCloseButton = 110,
        kMaximizeButton = 111,
        kMinimizeButton = 112,
    };
    static constexpr int kTrayIconId = platform::kApplicationIconId;
    static constexpr int kMenuShow = 15;
    static constexpr int kMenuExit = 17;

    ChtmlbrowserDlg();
    ~ChtmlbrowserDlg() override;

    // Operations (caption buttons, tray, keys).
    void OpenGameAddress(std::string address);
    void ReloadGamePage();
    void OpenHomePage();
    void OpenChargePage();
    void ClearBrowserCache();
    void AddTrayIcon();
    void RemoveTrayIcon();
    void OnClose();
    void ShowSecondaryWindow();

    // Window events.
    void OnOK() override {}
    void OnCancel() override {}
    void OnCloseRequested() override { OnClose(); }
    platform::KeyDisposition PreTranslateKeyDown(platform::Key key) override;
    void OnSize(platform::SizeType type, platform::Size size) override;
    platform::NcHandling OnNcLButtonDblClk(platform::HitTestCode code, platform::Point point) override;
    void OnCommand(int id) override;
    void OnTrayActivated(int iconId) override;
    void OnTrayMenuCommand(int iconId, int command) override;
    void OnTrayMenuDismissed(int iconId) override;
    void OnTrayShownChanged() override;

    // Browser events.
    platform::NavigationDecision OnBeforeNavigate2(const std::string& url) override;
    void OnDocumentComplete(const std::string& url) override;
    void OnTitleChanged(const std::string& title) override;
    void OnWebProcessTerminated() override;
    void OnLoadFailed(const std::string& url, const std::string& error) override;
    // Any window the page asks for is opened outside this dialog by m_newWindows, which is also
    // given the user-gesture flag.
    void OnNewWindow(const std::string& url, platform::UserGesture gesture) override {
        m_newWindows.OpenOutside(url, gesture);
    }
    // The answer to a download offer is whatever m_downloads.Offer decides, with this dialog's
    // window as its owner.
    std::optional<std::string> OnDownloadOffered(const platform::DownloadOffer& offer) override {
        return m_downloads.Offer(GetWindow(), offer);
    }
    void OnDownloadFinished(const std::string& path, platform::DownloadOutcome outcome) override {
        m_downloads.Finished(GetWindow(), path, outcome);
    }
    // The page's own full-screen requests switch the whole dialog in and out of full screen.
    void OnEnterFullScreen() override { SetFullScreen(platform::FullScreen::On); }
    void OnLeaveFullScreen() override { SetFullScreen(platform::FullScreen::Off); }
    platform::PermissionDecision OnNotificationsRequested(const std::string& origin) override;
    void OnNotificationClicked() override;
    platform::PermissionDecision OnScreenWakeLockRequested(const std::string& origin) override;

    // Non-owning; null while m_browser holds no view.
    platform::WebView* Browser() const { return m_browser.get(); }

    // The dormant secondary window.
    bool m_bChatOpened = false;
    std::unique_ptr<ChatDlg> m_pChatDlg;

protected:
    bool OnInitDialog() override;
    void CreateCaptionButtons(int windowWidth) override;
    std::vector<CaptionButtonPlace> CaptionButtonPlaces(int windowWidth) const override;
    std::optional<platform::HitTestCode> ButtonHitCode(int id) const override;
    bool DispatchButtonRelease(int id) override;
    std::string CaptionButtonName(const CDUIButton& button) const override;
    void OnClientAreaChanged(const platform::Rect& client) override;

private:
    void ShowInFront();
    void ShowAfterTrayMenu();
    bool TrayIconShown() const;

    // The caption's text buttons from the left, each as wide as its text needs.
    struct TextButton {
        int id;
        std::string text;
        int width;
    };
    std::vector<TextButton> m_textButtons;

    std::unique_ptr<platform::WebView> m_browser;
    std::unique_ptr<platform::TrayIcon> m_trayIcon;
    // When the page was last reloaded after its process died, newest last.
    std::deque<std::chrono::system_clock::time_point> m_crashReloads;
    // Labelled "game page", unlike the sign-in panel's helpers, which are labelled "sign-in page",
    // so the two windows' requests can be told apart.
    NewWindowRequests m_newWindows{"game page"};
    DownloadRequests m_downloads{"game page"};
};
