#pragma once

#include <functional>

#include "HeadlessFixture.h"
#include "platform/headless/HeadlessWebView.h"

// The launcher on screen during its modal run, as a test sees it.
struct LauncherScene {
    COrvexClientApp& app;
    platform::headless::HeadlessWindow& launcher;
    platform::headless::HeadlessWindow& panelWindow;
    platform::headless::HeadlessWebView& view;
    CControllersDlg& panel;

    // The panel's first page (about:blank) and then the start page finish loading.
    void LoadStartPage() {
        view.FinishLoad();
        view.FinishLoad();
    }
};

class LauncherFixture : public HeadlessFixture {
protected:
    // Runs the start-up when the launcher ends other than with OK: `during` acts while the
    // launcher is on screen and ends it; no game window may follow.
    void RunLauncherOnly(const std::function<void(LauncherScene&)>& during) {
        ScriptLauncher(during);
        app.InitInstance();
        EXPECT_EQ(Ui().ModalRuns().size(), 1u) << "a game window ran after the launcher";
    }

    // Runs the whole client when the launcher ends with OK: `during` acts while the launcher is
    // on screen, `inGameWindow` while the game window that must follow is.
    void RunClient(const std::function<void(LauncherScene&)>& during,
                   const std::function<void(platform::headless::HeadlessWindow&)>& inGameWindow) {
        ScriptLauncher(during);
        Ui().ScriptModalRun([&](platform::headless::HeadlessWindow& gameWindow) {
            inGameWindow(gameWindow);
            gameWindow.EndModal(platform::DialogResult::Cancel);
        });
        app.InitInstance();
    }

    COrvexClientApp app;

private:
    void ScriptLauncher(const std::function<void(LauncherScene&)>& during) {
        Ui().ScriptModalRun([&](platform::headless::HeadlessWindow& launcher) {
            ASSERT_NE(launcher.Overlay(), nullptr);
            ASSERT_NE(launcher.Overlay()->WebViewAt(0), nullptr);
            LauncherScene scene{app, launcher, *launcher.Overlay(), *launcher.Overlay()->WebViewAt(0),
                                *app.LauncherInstance()->ControlPanel()};
            during(scene);
        });
    }
};
