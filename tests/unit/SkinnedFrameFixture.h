// The game window run at a known size with its frame pictures, for the tests of its painted
// frame and of the customer-service window beside it.
#pragma once

#include <functional>
#include <memory>

#include "GameFramePictures.h"
#include "HeadlessFixture.h"
#include "gamewnd/ChatState.h"
#include "gamewnd/ChtmlbrowserDlg.h"
#include "platform/headless/HeadlessWindow.h"

// A press from the keyboard or an assistive technology, once the event that made it is over.
inline void PressFrameButton(platform::headless::HeadlessWindow& window, int id) {
    window.ActivateFrameButton(id);
    window.DeliverFrameButtonPresses();
}

class SkinnedFrameTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        AddGameFramePictures(backend);
        backend.AddResource(166, platform::ResourceKind::Png, platform::Image(194, 215, true));
        game = std::make_unique<ChtmlbrowserDlg>();
    }
    void TearDown() override {
        game.reset();
        ChatState::Instance().ResetForTests();
        HeadlessFixture::TearDown();
    }

    // Runs the game window at a width of 1000 (restored) while `during` acts.
    void WithGameWindow(const std::function<void(platform::headless::HeadlessWindow&)>& during) {
        Ui().ScriptModalRun([&](platform::headless::HeadlessWindow& window) {
            window.ShowWindow(platform::ShowCommand::Restore);
            window.ResizeTo({1000, 700});
            during(window);
            if (window.IsModalRunning()) {
                window.EndModal(platform::DialogResult::Cancel);
            }
        });
        game->DoModal();
    }

    CDUIButton& Button(int id) { return game->m_buttons.at(id); }

    COrvexClientApp app;
    std::unique_ptr<ChtmlbrowserDlg> game;
};
