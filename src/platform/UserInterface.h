#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Painter.h"
#include "TrayIcon.h"
#include "Window.h"

namespace platform {

enum class MessageBoxButtons { Ok, YesNo, SaveCancel };
enum class MessageBoxIcon { None, Exclamation };
enum class MessageBoxResult { Ok, Yes, No, Save, Cancel };

// When a box's buttons take the player's keys and clicks. A box the player's own action
// brought up takes them at once; one that came up by itself takes them only once the player's
// keys and clicks have paused a moment while it is on screen and in focus, so that a stream on
// its way to another window (a game's chat, a clicker's clicks) never answers it.
enum class MessageBoxInput { AtOnce, AfterAMoment };

// How a box takes its answer.
struct MessageBoxAnswering {
    // The answer Enter gives; unset, the backend's usual one (Save of Save/Cancel).
    std::optional<MessageBoxResult> defaultAnswer;
    MessageBoxInput input = MessageBoxInput::AtOnce;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // owner: null for a window of its own; else it stays above its owner and goes with it.
    virtual std::unique_ptr<Window> CreateTopLevelWindow(const WindowDescription& description, WindowEvents& events,
                                                         Window* owner) = 0;
    // Runs a message box modally; owner may be null. A dismissed Yes/No box answers No, a
    // dismissed Save/Cancel box Cancel.
    virtual MessageBoxResult ShowMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                            MessageBoxButtons buttons, MessageBoxIcon icon,
                                            const MessageBoxAnswering& answering) = 0;
    MessageBoxResult ShowMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                    MessageBoxButtons buttons, MessageBoxIcon icon) {
        return ShowMessageBox(owner, text, caption, buttons, icon, MessageBoxAnswering{});
    }
    // Adds a notification-area icon whose menu shows these items; nullptr when there is no
    // way to show one.
    virtual std::unique_ptr<TrayIcon> AddTrayIcon(int id, const std::string& tooltip, const TrayMenu& menu,
                                                  TrayEvents& events) = 0;
    // Ends the running modal loop with Quit; every later modal run returns Quit at once.
    virtual void RequestQuit() = 0;
    virtual bool IsQuitRequested() const = 0;
    // This process is ending and starts its successor: the successor must be the one client
    // of the session, not find this one still there.
    virtual void LetAnotherInstanceStart() = 0;
    // How wide one line of text is in pixels, drawn in the font by the windows' painter.
    virtual int TextWidth(const std::string& utf8, const FontSpec& font) = 0;
};

}  // namespace platform
