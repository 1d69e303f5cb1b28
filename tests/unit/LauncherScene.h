#pragma once

#include <functional>
#include <string>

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

    // Runs the whole client into the game window on the page at `entry`, a game entry the
    // sign-in page hands over once `onSignInPage` has acted there; `inGame` acts on the
    // game window and its loaded page.
    void RunIntoGamePage(const std::string& entry, const std::function<void(LauncherScene&)>& onSignInPage,
                         const std::function<void(platform::headless::HeadlessWindow&,
                                                  platform::headless::HeadlessWebView&)>& inGame) {
        RunClient(
            [&](LauncherScene& scene) {
                scene.LoadStartPage();
                onSignInPage(scene);
                EXPECT_FALSE(scene.view.RequestNavigation(entry)) << "handed to the game window";
            },
            [&](platform::headless::HeadlessWindow& window) {
                ASSERT_NE(window.WebViewAt(0), nullptr);
                platform::headless::HeadlessWebView& view = *window.WebViewAt(0);
                view.FinishLoad();
                inGame(window, view);
            });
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
