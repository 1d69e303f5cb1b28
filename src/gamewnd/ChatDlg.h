/*
 * Declares the support window as a skinned dialog that also receives its web view's events. It
 * owns the web view, which the destructor destroys explicitly before the pointer releases it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "../platform/Translation.h"
#include "../platform/WebView.h"
#include "../skin/SkinnedDialog.h"

// Only a pointer to the game window is kept, so a declaration is enough here.
class ChtmlbrowserDlg;

// The customer-service window: a small skinned window along the game window's right edge
// whose page can rename it. Closing only hides it.
class ChatDlg : public SkinnedDialog, public platform::WebViewEvents {
public:
    // One id shared by CreateCaptionButtons, CaptionButtonPlaces, ButtonHitCode,
    // DispatchButtonRelease and CaptionButtonName.
    static constexpr int kCloseButton = 20;

    ChatDlg();
    ~ChatDlg() override;

    void OpenAddress(std::string address);

    // Script methods of window.external.
    void getGsName(const std::string& name);
    void getNewMsg(const std::string& message);

    // Every frame double click is reported as handled, so the fixed-size window is never maximised
    // that way.
    platform::NcHandling OnNcLButtonDblClk(platform::HitTestCode, platform::Point) override {
        return platform::NcHandling::Handled;
    }

    // Browser events.
    platform::NavigationDecision OnBeforeNavigate2(const std::string&) override {
        return platform::NavigationDecision::Allow;
    }
    void OnDocumentComplete(const std::string& url) override;
    void OnTitleChanged(const std::string& title) override;
    void OnExternalCall(const std::string& method, const std::string& argument) override;

    platform::WebView* Browser() const { return m_browser.get(); }

    // Not owned: the destructor leaves it alone.
    ChtmlbrowserDlg* m_pGameWnd = nullptr;

protected:
    bool OnInitDialog() override;
    void CreateCaptionButtons(int windowWidth) override;
    std::vector<CaptionButtonPlace> CaptionButtonPlaces(int windowWidth) const override;
    std::optional<platform::HitTestCode> ButtonHitCode(int id) const override;
    bool DispatchButtonRelease(int id) override;
    // The close button is named "Close", and any other button falls back to the base class.
    std::string CaptionButtonName(const CDUIButton& button) const override {
        return button.m_nID == kCloseButton ? platform::Tr("Close") : SkinnedDialog::CaptionButtonName(button);
    }
    void OnClientAreaChanged(const platform::Rect& client) override;

private:
    // Null when CreateWebView gave nothing; every use checks it first.
    std::unique_ptr<platform::WebView> m_browser;
};
