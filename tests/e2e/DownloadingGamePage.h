// A game page of the test's own that sends files, with the desktop's download folder the
// client saves them to, and the boxes that ask about them and tell how a save went.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "OwnGamePage.h"

namespace game_window_test {

class DownloadingGamePage : public OwnGamePage {
protected:
    explicit DownloadingGamePage(const std::string& name) : OwnGamePage(name) { clientArguments = {"--verbose"}; }

    // The player's download folder is where the desktop's settings put it.
    void BeforeStart() override { WriteDownloadFolderSetting(); }

    void WriteDownloadFolderSetting() {
        const auto settings = install->HomeDirectory() / ".config" / "user-dirs.dirs";
        std::filesystem::create_directories(settings.parent_path());
        std::ofstream(settings) << "XDG_DOWNLOAD_DIR=\"$HOME/游戏下载\"\n";
    }
    std::filesystem::path DownloadFolder() const { return install->HomeDirectory() / "游戏下载"; }

    // The files in the download folder, by name.
    std::vector<std::string> Downloads() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(DownloadFolder(), error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Answers the box with this title by keys, as a player who stopped to read it: a box that
    // came by itself takes no key until the player's keys and clicks have paused for a moment
    // (a second). The pause is the player's, so it is time; when the keys found the box still
    // held (a loaded machine counts late), the player pauses longer and tries again. True once
    // the box has gone.
    bool AnswerAfterAPause(const std::string& title, const std::string& keys) {
        const auto box = display.WaitForWindow("^" + title + "$", 60s);
        if (!box || !display.Activate(*box)) return false;
        for (auto pause = std::chrono::milliseconds(1500); pause <= 24s; pause *= 2) {
            std::this_thread::sleep_for(pause);  // time is the condition: the player's pause, which the box waits for
            if (!display.Key(keys)) return false;
            if (display.WaitForWindowGone(*box, 2s)) return true;
        }
        return false;
    }

    // The caption of the word that follows a save: "下载完成" or "下载失败", once one shows;
    // empty when none does.
    std::string SaveOutcome() const {
        std::string caption;
        e2e::WaitUntil(
            [&] {
                const auto shown = display.ProcessWindows(install->Pid(), "^下载(完成|失败)$");
                if (!shown.empty()) caption = display.WindowName(shown.front());
                return !caption.empty();
            },
            60s);
        return caption;
    }
};

}  // namespace game_window_test
