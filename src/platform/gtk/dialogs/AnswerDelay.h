#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"
#include "PressWatch.h"

namespace platform::gtk {

// Holds the buttons of a box that came up by itself: they take no key and no click until the
// player's keys and clicks have paused for a moment while it is on screen and in focus. Every
// press or release of a key or button that reaches any of the client's windows starts the
// moment again, so a stream already under way when the box came (a clicker's clicks, a
// typist's keys) never answers it, however long it goes on; nor does a click whose button went
// down during the hold. Once the box takes answers, a press on another of the client's windows
// (the player back at the game) holds it again; one on the box is the answer.
class AnswerDelay {
public:
    // The quiet the player's keys and clicks keep before the box takes an answer.
    static constexpr std::chrono::milliseconds kMoment{1000};

    // Before the dialog is shown; `title` names it in the log.
    AnswerDelay(GtkDialog* dialog, std::string title);
    ~AnswerDelay();
    AnswerDelay(const AnswerDelay&) = delete;
    AnswerDelay& operator=(const AnswerDelay&) = delete;

private:
    enum class Phase {
        Away,      // unmapped or out of focus: held, nothing counted
        Held,      // shown: held until the moment of quiet has passed
        Answering  // its buttons take keys and clicks
    };

    void Away();
    void Hold();
    void Pressed(GdkWindow* window);
    void MomentPassed();
    void CountTheMoment();
    void StopCounting();
    bool PointerButtonDown() const;
    void LogHeldBack();
    void SetButtonsSensitive(bool sensitive);

    GtkDialog* m_dialog;
    std::string m_title;
    SignalConnections m_signals;
    PressWatch m_presses;
    Phase m_phase = Phase::Away;
    ScopedSource m_moment;
    bool m_heldBackLogged = false;
};

}  // namespace platform::gtk
