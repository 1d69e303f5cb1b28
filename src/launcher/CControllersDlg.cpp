#include "CControllersDlg.h"

#include <optional>
#include <type_traits>

#include "../app/AppSettings.h"
#include "../app/ClientLog.h"
#include "../app/CloseQuestion.h"
#include "../app/COrvexClientApp.h"
#include "../browser/CDocHostUIHandlerImpl.h"
#include "../platform/Image.h"
#include "../platform/Platform.h"
#include "../platform/Timeline.h"
#include "../platform/Translation.h"
#include "../report/FirstOpenReport.h"
#include "../skin/ResourceImageCache.h"
#include "COrvexClientDlg.h"
#include "GameEntryRules.h"
#include "../browser/WebAddress.h"

namespace {

// Process-wide: the one host handler, created at the panel's first DocumentComplete and
// gone with the panel. A panel that lives until the process ends outlives every static, so
// the handler has nothing to destroy at exit.
std::optional<CDocHostUIHandlerImpl> g_pHostUIHandler;
static_assert(std::is_trivially_destructible_v<std::optional<CDocHostUIHandlerImpl>>);

// Where the customer-service face sits on the launcher artwork.
constexpr platform::Rect kServiceButtonRect{80, 586, 80 + 104, 586 + 31};

// Where the sign-in page shows on the launcher, by portal.
platform::Rect SignInPageRect() {
    if (AppSettings::Instance().GetValue("platform") == "6711") {
        return platform::Rect::FromPointSize({317, 114}, {681, 500});
    }
    return platform::Rect::FromPointSize({279, 266}, {682, 351});
}

platform::WindowDescription PanelDescription() {
    platform::WindowDescription description;
    // The template's 416 x 252 dialog units; the launcher's rectangle decides the real size.
    description.size = DialogWindow::DialogUnitsToPixels(416, 252);
    return description;
}

}  // namespace

CControllersDlg::CControllersDlg()
    : DialogWindow(PanelDescription()), m_newWindows("sign-in page"), m_downloads("sign-in page") {}

CControllersDlg::~CControllersDlg() {
    m_browser.DestroyWindow();
    g_pHostUIHandler.reset();
}

CDocHostUIHandlerImpl* CControllersDlg::HostUIHandler() { return g_pHostUIHandler ? &*g_pHostUIHandler : nullptr; }

void CControllersDlg::ResetProcessStateForTests() { g_pHostUIHandler.reset(); }

void CControllersDlg::CreateImageButton(std::unique_ptr<platform::ImageButton>& button, int id, int normalImage,
                                        int pressedImage, const std::string& name) {
    // The buttons' faces belong to them alone and do not pass through the cache.
    const platform::Image normal = ResourceImageCache::LoadUncached(normalImage, platform::ResourceKind::Bitmap);
    const platform::Image pressed = ResourceImageCache::LoadUncached(pressedImage, platform::ResourceKind::Bitmap);
    button = GetWindow()->CreateImageButton(id, normal, pressed, name);
    if (button) {
        button->SetSize({normal.Width(), normal.Height()});
        button->MoveWindow({0, 0, 100, 100});
    }
}

bool CControllersDlg::OnInitDialog() {
    // The names are the labels the faces show (the close face shows a cross).
    CreateImageButton(m_btnClose, kCloseButton, 135, 151, platform::Tr("Close"));
    CreateImageButton(m_btnHome, kHomeButton, 155, 159, platform::Tr("Website"));
    CreateImageButton(m_btnBbs, kBbsButton, 153, 157, platform::Tr("Forum"));
    CreateImageButton(m_btnCharge, kChargeButton, 154, 158, platform::Tr("Top Up"));
    // The customer-service face keeps one fixed place on the artwork.
    CreateImageButton(m_btnService, kServiceButton, 156, 160, platform::Tr("Customer Service"));
    if (m_btnService) {
        m_btnService->MoveWindow(kServiceButtonRect);
    }

    if (m_browser.Create(*GetWindow(), *this)) {
        m_browser.SetVisible(true);
        m_browser.SetVisible(false);
        m_browser.MoveWindow(platform::Rect::FromPointSize({2000, 2000}, {1, 1}));
        m_browser.SetSilent(true);
        // A sign-in form needs no GPU: drawn in software its first frame comes at once, also
        // where GL is itself rendered in software.
        m_browser.SetPageDrawing(platform::PageDrawing::Software);
    }

    AppSettings::Instance().SetDefaults();
    ReportFirstOpen();
    // The player sees the sign-in page coming, not a black panel, however slow the portal.
    m_browser.ShowLoadingIndication(SignInPageRect());

    if (m_browser.GetReadyState() == platform::LoadState::Complete) {
        m_browser.Navigate("about:blank");
    }
    return true;
}

void CControllersDlg::OnMove() {
    if (!m_btnClose || GetWindow() == nullptr) {
        return;
    }
    const int width = GetWindow()->GetWindowRect().Width();
    m_btnClose->MoveWindow(platform::Rect::FromPointSize({width - 63, 56}, {23, 23}));
    if (m_btnHome) {
        m_btnHome->MoveWindow(platform::Rect::FromPointSize({289, 45}, {138, 37}));
    }
    if (m_btnBbs) {
        m_btnBbs->MoveWindow(platform::Rect::FromPointSize({572, 45}, {138, 37}));
    }
    if (m_btnCharge) {
        m_btnCharge->MoveWindow(platform::Rect::FromPointSize({431, 45}, {138, 37}));
    }
}

void CControllersDlg::OnCommand(int id) {
    switch (id) {
        case kCloseButton:
            if (AskCloseQuestion(GetWindow())) {
                platform::Current().Ui().RequestQuit();
            }
            break;
        case kHomeButton: OpenSetting("home"); break;
        case kBbsButton: OpenSetting("bbs"); break;
        case kServiceButton: OpenSetting("service"); break;
        case kChargeButton: OpenSetting("charge"); break;
        default: break;
    }
}

void CControllersDlg::OpenSetting(const char* key) {
    platform::Current().ShellOpen().Open(AppSettings::Instance().GetValue(key));
}

void CControllersDlg::OnCloseRequested() { EndDialog(platform::DialogResult::Cancel); }

platform::KeyDisposition CControllersDlg::PreTranslateKeyDown(platform::Key key) { return SendEnterAndEscapeToPage(key); }

// What no control covers belongs to the launcher below, which is dragged by it.
platform::HitTestCode CControllersDlg::OnHitTest(platform::Point) { return platform::HitTestCode::Caption; }

void CControllersDlg::OnLoadFailed(const std::string& url, const std::string& error) {
    LogWarning("the sign-in page could not be loaded: " + AddressForLog(url) + " (" + error + ")");
}

void CControllersDlg::OnDocumentComplete(const std::string& url) {
    if (!g_pHostUIHandler) {
        if (m_browser.GetDocument()) {
            g_pHostUIHandler.emplace();
            m_browser.SetUIHandler(*g_pHostUIHandler);
        }
        NavigateToStartPage();
        return;
    }
    if (url.find("about:blank") != std::string::npos) {
        return;
    }
    m_newWindows.PageLoaded();
    m_downloads.PageLoaded();
    LogDebug("sign-in page loaded: " + AddressForLog(url));
    platform::Milestone("sign-in page loaded");
    ShowPage();
}

void CControllersDlg::ShowPage() {
    m_browser.MoveWindow(SignInPageRect());
    m_browser.SetVisible(true);
    // The keys go into the page that shows, without a click: a player without a pointer
    // signs in from the keyboard.
    m_browser.SetFocus();
}

void CControllersDlg::NavigateToStartPage() {
    const std::string startPage = AppSettings::Instance().GetStartPage();
    if (HasUriScheme(startPage)) {
        m_browser.Navigate(startPage);
        return;
    }
    // Nothing to wait for: the player learns at once, where the sign-in page would be.
    LogWarning(startPage.empty() ? "the sign-in page's address is empty"
                                 : "the sign-in page's address is no address: " + AddressForLog(startPage));
    m_browser.ShowErrorPage(startPage, {platform::PageFailure::Kind::UnusableAddress});
    ShowPage();
}

platform::NavigationDecision CControllersDlg::OnBeforeNavigate2(const std::string& url) {
    AppSettings& settings = AppSettings::Instance();
    // A game entry is a web address: data:, blob:, about: or a made-up scheme that happens
    // to hold a fragment is no game, and must never reach the external client.
    if (!IsWebAddress(url) || !IsGameEntryAddress(settings.GetValue("platform"), url)) {
        return platform::NavigationDecision::Allow;
    }
    platform::Milestone("game entry decided");
    m_browser.Stop();
    const bool externalClient = settings.GetValue("airclient") == "true";
    LogDebug("game entry " + AddressForLog(url) + ", handed to the " +
             (externalClient ? "external game client" : "game window"));
    if (externalClient) {
        StartAirClient(url);
        return platform::NavigationDecision::Cancel;
    }
    if (COrvexClientApp* application = COrvexClientApp::Current()) {
        application->m_strGameUrl = url;
        if (COrvexClientDlg* launcher = application->LauncherInstance()) {
            launcher->OnOK();
        }
    }
    return platform::NavigationDecision::Cancel;
}

void CControllersDlg::OnNewWindow(const std::string& url, platform::UserGesture gesture) {
    // A portal may enter the game by window.open after its own sign-in answer, with no click
    // behind it: the entry is handed on whatever the gesture.
    if (OnBeforeNavigate2(url) == platform::NavigationDecision::Allow) {
        m_newWindows.OpenOutside(url, gesture);
    }
}

std::optional<std::string> CControllersDlg::OnDownloadOffered(const platform::DownloadOffer& offer) {
    return m_downloads.Offer(GetWindow(), offer);
}

void CControllersDlg::OnDownloadFinished(const std::string& path, platform::DownloadOutcome outcome) {
    m_downloads.Finished(GetWindow(), path, outcome);
}

void CControllersDlg::StartAirClient(std::string address) {
    for (const std::string& path : ExternalClientPaths(AppSettings::Instance().GetModuleDirectory())) {
        if (platform::Current().Launcher().Spawn(path, {path, "p", address})) {
            platform::Current().Ui().RequestQuit();
            return;
        }
    }
    LogWarning("the external game client could not be started from " +
               ExternalClientPaths(AppSettings::Instance().GetModuleDirectory()).front());
}

std::vector<std::string> CControllersDlg::ExternalClientPaths(const std::string& moduleDirectory) {
    // Beside the executable in a copy unpacked in a folder; an installed copy keeps it under
    // its prefix's libexec, since nothing but commands belongs in bin.
    std::vector<std::string> paths{moduleDirectory + "/game/OrvexClient"};
    constexpr std::string_view kBin = "/bin";
    if (moduleDirectory.ends_with(kBin)) {
        paths.push_back(moduleDirectory.substr(0, moduleDirectory.size() - kBin.size()) + "/libexec/varnholt/OrvexClient");
    }
    return paths;
}

bool CControllersDlg::DestroyWindow() {
    m_browser.DestroyWindow();
    g_pHostUIHandler.reset();
    return DialogWindow::DestroyWindow();
}
