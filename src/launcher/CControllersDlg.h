/*
 * Declares the launcher's control panel, which COrvexClientDlg creates as an overlay on its own
 * window. It is a DialogWindow and also a platform::WebViewEvents listener, so the web view
 * reports navigation, page loads, failed loads, new-window requests and downloads to it. It owns
 * five image buttons, the embedded browser, and trackers for new-window and download requests.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../app/DialogWindow.h"
#include "../browser/CExplorer1.h"
#include "../browser/DownloadRequests.h"
#include "../browser/NewWindowRequests.h"
#include "../platform/ImageButton.h"
#include "../platform/WebView.h"

class CDocHostUIHandlerImpl;

// The launcher's interactive layer: the sign-in browser and the image buttons.
class CControllersDlg : public DialogWindow, public platform::WebViewEvents {
public:
    // Command ids of the five image buttons; kBrowserId is far outside their 1 to 5 range, so the
    // browser's id never equals a button's.
    enum ButtonId { kCloseButton = 1, kBbsButton = 2, kChargeButton = 3, kHomeButton = 4, kServiceButton = 5 };
    static constexpr int kBrowserId = 1001;

    CControllersDlg();
    ~CControllersDlg() override;

    platform::NavigationDecision OnBeforeNavigate2(const std::string& url) override;
    void OnDocumentComplete(const std::string& url) override;
    void OnLoadFailed(const std::string& url, const std::string& error) override;
    void OnNewWindow(const std::string& url, platform::UserGesture gesture) override;
    std::optional<std::string> OnDownloadOffered(const platform::DownloadOffer& offer) override;
    void OnDownloadFinished(const std::string& path, platform::DownloadOutcome outcome) override;
    void StartAirClient(std::string address);
    // Where the external game client may be, in the order they are tried.
    static std::vector<std::string> ExternalClientPaths(const std::string& moduleDirectory);

    void OnCommand(int id) override;
    void OnMove() override;
    // Empty overrides, so the dialog's OK and Cancel commands do nothing here instead of running
    // the base class's handling.
    void OnOK() override {}
    void OnCancel() override {}
    void OnCloseRequested() override;
    platform::KeyDisposition PreTranslateKeyDown(platform::Key key) override;
    platform::HitTestCode OnHitTest(platform::Point point) override;
    bool DestroyWindow() override;

    // The reference points into this dialog and is valid only while the dialog lives.
    CExplorer1& Browser() { return m_browser; }

    static CDocHostUIHandlerImpl* HostUIHandler();
    static void ResetProcessStateForTests();

protected:
    bool OnInitDialog() override;

private:
    // Fills the caller's pointer in place, so each of the m_btn members below receives its own
    // button under the given id.
    void CreateImageButton(std::unique_ptr<platform::ImageButton>& button, int id, int normalImage,
                           int pressedImage, const std::string& name);
    void OpenSetting(const char* key);
    void NavigateToStartPage();
    // The page in its place, with the keyboard.
    void ShowPage();

    std::unique_ptr<platform::ImageButton> m_btnClose;
    std::unique_ptr<platform::ImageButton> m_btnHome;
    std::unique_ptr<platform::ImageButton> m_btnBbs;
    std::unique_ptr<platform::ImageButton> m_btnCharge;
    std::unique_ptr<platform::ImageButton> m_btnService;
    // Members are destroyed in reverse order: the download and new-window trackers go first, then
    // the browser, then the buttons.
    CExplorer1 m_browser;
    NewWindowRequests m_newWindows;
    DownloadRequests m_downloads;
};
