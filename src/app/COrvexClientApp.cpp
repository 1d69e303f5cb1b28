/*
 * Runs the client's start-up. Constructing the application registers it as the current one, and
 * destruction clears that only while it is still current. InitInstance runs the launcher modally,
 * and only when it ends with Ok destroys it and runs the game window modally; false comes back in
 * every case. GetAppName derives the program's name from the executable path.
 */
#include "COrvexClientApp.h"

#include "../gamewnd/ChtmlbrowserDlg.h"
#include "../launcher/COrvexClientDlg.h"
#include "../platform/Platform.h"
#include "AppSettings.h"

namespace {
COrvexClientApp* g_application = nullptr;
}

COrvexClientApp::COrvexClientApp() { g_application = this; }

COrvexClientApp::~COrvexClientApp() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

COrvexClientApp* COrvexClientApp::Current() { return g_application; }

bool COrvexClientApp::InitInstance() {
    // Creates the settings store before the launcher is built.
    AppSettings::Instance();
    if (!m_pLauncher) {
        m_pLauncher = std::make_unique<COrvexClientDlg>();
    }
    // Any result other than Ok, Cancel or Quit included, ends start-up without a game window.
    if (m_pLauncher->DoModal() != platform::DialogResult::Ok) {
        return false;
    }
    m_pLauncher->DestroyWindow();
    m_pLauncher.reset();

    ChtmlbrowserDlg gameWindow;
    gameWindow.DoModal();
    return false;
}

// "/opt/v/orvex.bin" gives "orvex"; a name such as ".client" keeps its leading dot because only a
// dot after the first character is cut.
std::string COrvexClientApp::GetAppName() const {
    std::string name = platform::Current().Process().ExecutablePath();
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}
