#include "ChtmlbrowserDlg.h"

#include <algorithm>

#include "../app/AppSettings.h"
#include "../app/ClientLog.h"
#include "../app/CloseQuestion.h"
#include "../app/SettingsLocations.h"
#include "../app/COrvexClientApp.h"
#include "../browser/WebAddress.h"
#include "../platform/Platform.h"
#include "../platform/ProductName.h"
#include "../platform/Timeline.h"
#include "../platform/Translation.h"
#include "../skin/ResourceImageCache.h"
#include "ChatDlg.h"
#include "ClearUrlCache.h"
#include "OpenSecondaryWindow.h"
#include "RestartLauncher.h"

namespace {

platform::WindowDescription GameWindowDescription() {
    platform::WindowDescription description;
    description.title = platform::kProductName;
    // 836 x 428 dialog units of an 8-point dialog font: the size it restores to.
    description.size = DialogWindow::DialogUnitsToPixels(836, 428);
    description.style = platform::WindowStyle::Skinned;
    return description;
}

FrameValues GameFrameValues() {
    FrameValues values;
    values.captionHeight = 39;
    values.borderWidth = 3;
    values.frameTemplateId = 164;
    values.captionImageIds = {163, 162, 161};
    values.bandColumnX = 218;
    values.leftPartWidth = 218;
    values.rightPartWidth = 50;
    values.iconPosition = {15, 13};
    values.titleFont = {"Tahoma", 12.0, platform::FontUnit::Pixels, 700};
    values.titleOrigin = {60, 15};
    return values;
}

constexpr int kFaceId = 165;
// The text buttons end this far from the window's right edge, this far apart.
constexpr int kTextButtonsEnd = 90;
constexpr int kTextButtonGap = 5;

platform::Rect CaptionRect(int left, int right) { return {left, 10, right, 30}; }

std::string GameAddress() {
    const COrvexClientApp* application = COrvexClientApp::Current();
    return application != nullptr ? application->m_strGameUrl : std::string();
}

// A page whose process keeps dying is not reloaded forever.
constexpr int kMaxCrashReloads = 3;
constexpr std::chrono::seconds kCrashWindow{60};

}  // namespace

ChtmlbrowserDlg::ChtmlbrowserDlg() : SkinnedDialog(GameWindowDescription(), GameFrameValues()) {
    for (const auto& [id, text] : {std::pair{kHomeButton, platform::Tr("Website")},
                                   {kReloadButton, platform::Tr("Reload")},
                                   {kClearCacheButton, platform::Tr("Clear")},
                                   {kChargeButton, platform::Tr("Top Up")}}) {
        m_textButtons.push_back({id, text, CaptionTextButtonWidth(text)});
    }
}

ChtmlbrowserDlg::~ChtmlbrowserDlg() {
    if (m_browser) {
        m_browser->Destroy();
    }
}

bool ChtmlbrowserDlg::OnInitDialog() {
    m_browser = GetWindow()->CreateWebView(*this);
    if (m_browser) {
        // The frame's dark body until the page paints, never the engine's white.
        if (const auto body = BodyColor()) {
            m_browser->SetBackgroundColor(*body);
        }
        // The dialog's default host: no scroll bars (wheel and keys still scroll).
        m_browser->SetHostUiPolicy({.showContextMenu = true, .showScrollBars = false, .exposeExternal = true});
        m_zoom = std::make_unique<GamePageZoom>(
            *m_browser, SettingsLocations::Find(AppSettings::Instance().GetModuleDirectory()).pageZoomFile);
    }
    OnClientAreaChanged(ClientRectInWindow());
    AddTrayIcon();
    if (m_browser) {
        platform::ExternalObject external;
        external.constantMethods.emplace_back("getAppVersion", AppSettings::GetFileVersion());
        m_browser->ExposeExternal(external);
        m_browser->SetSilent(true);
    }
    OpenGameAddress(GameAddress());
    GetWindow()->ShowWindow(platform::ShowCommand::ShowMaximized);
    return true;
}

void ChtmlbrowserDlg::CreateCaptionButtons(int W) {
    AddCaptionButton(kCloseButton, CaptionRect(W - 35, W - 15), m_captionImages.at(2));
    AddCaptionButton(kMaximizeButton, CaptionRect(W - 35, W - 15), m_captionImages.at(1));
    AddCaptionButton(kMinimizeButton, CaptionRect(W - 35, W - 15), m_captionImages.at(0));
    const auto face = ResourceImageCache::Instance().GetImage(kFaceId);
    const std::vector<CaptionButtonPlace> places = CaptionButtonPlaces(W);
    for (const TextButton& button : m_textButtons) {
        const auto place = std::find_if(places.begin(), places.end(),
                                        [&](const CaptionButtonPlace& candidate) { return candidate.id == button.id; });
        AddCaptionButton(button.id, place->rect, face, button.text);
    }
}

std::vector<SkinnedDialog::CaptionButtonPlace> ChtmlbrowserDlg::CaptionButtonPlaces(int W) const {
    std::vector<CaptionButtonPlace> places = {
        {kCloseButton, CaptionRect(W - 30, W - 10)},
        {kMaximizeButton, CaptionRect(W - 52, W - 32)},
        {kMinimizeButton, CaptionRect(W - 74, W - 54)},
    };
    // Leftwards from the glyphs, the last text button first.
    int right = W - kTextButtonsEnd;
    for (auto button = m_textButtons.rbegin(); button != m_textButtons.rend(); ++button) {
        places.push_back({button->id, CaptionRect(right - button->width, right)});
        right -= button->width + kTextButtonGap;
    }
    return places;
}

std::optional<platform::HitTestCode> ChtmlbrowserDlg::ButtonHitCode(int id) const {
    switch (id) {
        case kCloseButton: return platform::HitTestCode::CloseButton;
        case kMaximizeButton: return platform::HitTestCode::MaximizeButton;
        case kMinimizeButton: return platform::HitTestCode::MinimizeButton;
        default: return std::nullopt;
    }
}

bool ChtmlbrowserDlg::DispatchButtonRelease(int id) {
    switch (id) {
        case kCloseButton: OnSysCommand(SystemCommand::Close); return true;
        case kMaximizeButton:
            OnSysCommand(GetWindow()->IsMaximized() ? SystemCommand::Restore : SystemCommand::Maximize);
            return true;
        case kMinimizeButton: OnSysCommand(SystemCommand::Minimize); return true;
        case kHomeButton: OpenHomePage(); return true;
        case kChargeButton: OpenChargePage(); return true;
        case kReloadButton: ReloadGamePage(); return true;
        case kClearCacheButton: ClearBrowserCache(); return true;
        case kChatButton: ShowSecondaryWindow(); return true;
        default: return false;
    }
}

// The glyph buttons go by the names the window menu gives the same commands.
std::string ChtmlbrowserDlg::CaptionButtonName(const CDUIButton& button) const {
    switch (button.m_nID) {
        case kCloseButton: return platform::Tr("Close");
        case kMaximizeButton: return ShownMaximized() ? platform::Tr("Restore") : platform::Tr("Maximize");
        case kMinimizeButton: return platform::Tr("Minimize");
        default: return SkinnedDialog::CaptionButtonName(button);
    }
}

void ChtmlbrowserDlg::OnCommand(int id) {
    if (id == kChatButton) {
        ShowSecondaryWindow();
    }
}

platform::NcHandling ChtmlbrowserDlg::OnNcLButtonDblClk(platform::HitTestCode, platform::Point point) {
    const int id = HitCaptionButton(point);
    if (id != -1) {
        m_buttons[id].Press();
    } else if (point.y >= 0 && point.y < m_nCaptionHeight && !IsFullScreen()) {
        GetWindow()->ShowWindow(GetWindow()->IsMaximized() ? platform::ShowCommand::Restore
                                                           : platform::ShowCommand::Maximize);
    }
    Repaint();
    return platform::NcHandling::Handled;
}

void ChtmlbrowserDlg::OnClientAreaChanged(const platform::Rect& client) {
    if (m_browser) {
        m_browser->MoveWindow(client);
        // Over the dark client area, wherever the window's size takes it, until the game page
        // paints; without an address no page is coming.
        if (!GameAddress().empty()) {
            m_browser->ShowLoadingIndication(client);
        }
    }
}

void ChtmlbrowserDlg::ShowSecondaryWindow() {
    if (m_pChatDlg && m_pChatDlg->GetWindow() != nullptr && !m_pChatDlg->GetWindow()->IsVisible()) {
        m_pChatDlg->GetWindow()->ShowWindow(platform::ShowCommand::Show);
    }
}

void ChtmlbrowserDlg::OpenGameAddress(std::string address) {
    if (address.empty() || !m_browser) {
        return;
    }
    m_browser->Navigate(address);
    if (AppSettings::Instance().GetValue("platform") == "360") {
        OpenSecondaryWindow(*this, address);
    }
}

void ChtmlbrowserDlg::ReloadGamePage() { OpenGameAddress(GameAddress()); }

void ChtmlbrowserDlg::OpenHomePage() {
    platform::Current().ShellOpen().Open(AppSettings::Instance().GetValue("home"));
}

void ChtmlbrowserDlg::OpenChargePage() {
    platform::Current().ShellOpen().Open(AppSettings::Instance().GetValue("charge"));
}

void ChtmlbrowserDlg::ClearBrowserCache() {
    const auto answer = platform::Current().Ui().ShowMessageBox(GetWindow(), platform::Tr("Clear the browser's cache?"),
                                                                platform::Tr("Clear Cache"),
                                                                platform::MessageBoxButtons::YesNo,
                                                                platform::MessageBoxIcon::None);
    if (answer == platform::MessageBoxResult::Yes) {
        ClearUrlCache();
    }
}

void ChtmlbrowserDlg::AddTrayIcon() {
    m_trayIcon = platform::Current().Ui().AddTrayIcon(
        kTrayIconId, platform::kProductName, {{kMenuShow, platform::Tr("Show")}, {kMenuExit, platform::Tr("Quit")}},
        *this);
}

void ChtmlbrowserDlg::RemoveTrayIcon() { m_trayIcon.reset(); }

void ChtmlbrowserDlg::OnClose() {
    if (!AskCloseQuestion(GetWindow())) {
        return;
    }
    RemoveTrayIcon();
    // The client started next reads the player's levels: they are on disk first.
    if (m_zoom) {
        m_zoom->Keep();
    }
    RestartLauncher();
    EndDialog(platform::DialogResult::Cancel);
}

platform::KeyDisposition ChtmlbrowserDlg::PreTranslateKeyDown(platform::Key key) {
    // The window alone goes full screen; out of it, the engine takes the page's element out too.
    if (key == platform::Key::F11) {
        SetFullScreen(IsFullScreen() ? platform::FullScreen::Off : platform::FullScreen::On);
        return platform::KeyDisposition::Discard;
    }
    return SkinnedDialog::PreTranslateKeyDown(key);
}

void ChtmlbrowserDlg::OnSize(platform::SizeType type, platform::Size size) {
    SkinnedDialog::OnSize(type, size);
    if (type != platform::SizeType::Minimized) {
        return;
    }
    // Whatever brings a minimised window back finds the skinned window it knows.
    SetFullScreen(platform::FullScreen::Off);
    // Out of sight, the game keeps no screen on; shown again, it asks anew, as pages do.
    if (m_browser) {
        m_browser->ReleaseScreenWakeLocks();
    }
    // Minimised, the window leaves the taskbar too and only the tray icon brings it back;
    // where no tray shows the icon, it stays an ordinary minimised window.
    if (TrayIconShown()) {
        GetWindow()->ShowWindow(platform::ShowCommand::Hide);
    }
}

bool ChtmlbrowserDlg::TrayIconShown() const { return m_trayIcon && m_trayIcon->IsShown(); }

void ChtmlbrowserDlg::ShowInFront() {
    GetWindow()->ShowWindow(platform::ShowCommand::ShowMaximized);
    GetWindow()->SetForeground();
}

void ChtmlbrowserDlg::OnTrayActivated(int iconId) {
    if (iconId == kTrayIconId) {
        ShowInFront();
    }
}

void ChtmlbrowserDlg::OnTrayMenuCommand(int iconId, int command) {
    if (iconId != kTrayIconId) {
        return;
    }
    if (command == kMenuShow) {
        ShowInFront();
    } else if (command == kMenuExit) {
        OnClose();
    }
    ShowAfterTrayMenu();
}

void ChtmlbrowserDlg::OnTrayMenuDismissed(int iconId) {
    if (iconId == kTrayIconId) {
        ShowAfterTrayMenu();
    }
}

void ChtmlbrowserDlg::ShowAfterTrayMenu() {
    // Whatever was chosen, the player gets the game back in front, unless it has closed.
    if (GetWindow() != nullptr) {
        ShowInFront();
    }
}

platform::PermissionDecision ChtmlbrowserDlg::OnNotificationsRequested(const std::string& origin) {
    // The game the platform sent the player to may say from the tray that something is ready.
    // No question: it would take the keys in the middle of play, and the engine already lets
    // only a click of the player's in the game's own origin ask. Nothing but a web page's.
    if (!IsWebAddress(origin)) {
        return platform::PermissionDecision::Deny;
    }
    LogDebug("the game page may show desktop notifications: " + AddressForLog(origin));
    return platform::PermissionDecision::Allow;
}

void ChtmlbrowserDlg::OnNotificationClicked() {
    // As the tray icon does: the player answers the game's news in the game.
    if (GetWindow() != nullptr) {
        ShowInFront();
    }
}

platform::PermissionDecision ChtmlbrowserDlg::OnScreenWakeLockRequested(const std::string& origin) {
    // The game the player watches may keep the screen on (a long battle, a gamepad); nothing
    // out of sight, and nothing but a web page's.
    if (!IsWebAddress(origin) || GetWindow() == nullptr || !GetWindow()->IsVisible()) {
        LogDebug("a screen wake lock refused to " + AddressForLog(origin));
        return platform::PermissionDecision::Deny;
    }
    return platform::PermissionDecision::Allow;
}

void ChtmlbrowserDlg::OnTrayShownChanged() {
    // Hidden in a tray that has gone: nothing else could bring the window back.
    if (!TrayIconShown() && GetWindow() != nullptr && !GetWindow()->IsVisible()) {
        ShowInFront();
    }
}

platform::NavigationDecision ChtmlbrowserDlg::OnBeforeNavigate2(const std::string&) {
    return platform::NavigationDecision::Allow;
}

void ChtmlbrowserDlg::OnDocumentComplete(const std::string&) {
    m_newWindows.PageLoaded();
    m_downloads.PageLoaded();
    // The caption follows the page's title, empty when it has none.
    if (m_browser) {
        platform::Milestone("game page loaded");
        ShowPageTitle(m_browser->GetTitle());
    }
}

void ChtmlbrowserDlg::OnTitleChanged(const std::string& title) { ShowPageTitle(title); }

void ChtmlbrowserDlg::OnLoadFailed(const std::string& url, const std::string& error) {
    LogWarning("the game page could not be loaded: " + AddressForLog(url) + " (" + error + ")");
}

void ChtmlbrowserDlg::OnWebProcessTerminated() {
    // The page that went full screen is gone, and the engine says nothing of its element.
    SetFullScreen(platform::FullScreen::Off);
    const auto now = platform::Current().Time().Now();
    while (!m_crashReloads.empty() && now - m_crashReloads.front() >= kCrashWindow) {
        m_crashReloads.pop_front();
    }
    if (static_cast<int>(m_crashReloads.size()) >= kMaxCrashReloads) {
        LogWarning("the game page's web process keeps dying; showing the error page");
        // Not an empty window: the player sees what happened and can try again.
        if (m_browser) {
            m_browser->ShowErrorPage(GameAddress(), {platform::PageFailure::Kind::KeepsCrashing});
        }
        return;
    }
    m_crashReloads.push_back(now);
    LogWarning("the game page's web process died; loading the page again");
    ReloadGamePage();
}
