#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "../glib/GObjectPtr.h"

namespace platform::gtk {

// Holds the buttons of a box that came up by itself: they take no key and no click until the
// box has been on screen and in focus for a moment, and again whenever it comes back into
// focus. Keys the player was typing into another window (the game's chat) when the box took
// the keyboard never answer it; a click meant for something the box now covers neither.
class AnswerDelay {
public:
    static constexpr std::chrono::milliseconds kMoment{1000};

    // Before the dialog is shown; `title` names it in the log.
    AnswerDelay(GtkDialog* dialog, std::string title);
    ~AnswerDelay();
    AnswerDelay(const AnswerDelay&) = delete;
    AnswerDelay& operator=(const AnswerDelay&) = delete;

private:
    void Hold();
    void StartCounting();
    void Release();
    void SetButtonsSensitive(bool sensitive);

    GtkDialog* m_dialog;
    std::string m_title;
    SignalConnections m_signals;
    guint m_releaseSource = 0;
    bool m_held = false;
    bool m_ignoredKeyLogged = false;
};

}  // namespace platform::gtk
