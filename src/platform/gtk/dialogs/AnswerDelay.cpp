#include "AnswerDelay.h"

#include <utility>

#include "../../Platform.h"

namespace platform::gtk {

namespace {
// Every response a message box's buttons give.
constexpr GtkResponseType kResponses[] = {GTK_RESPONSE_OK, GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_ACCEPT,
                                          GTK_RESPONSE_CANCEL};
constexpr auto kAnyPointerButton =
    GdkModifierType(GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK);
}  // namespace

AnswerDelay::AnswerDelay(GtkDialog* dialog, std::string title)
    : m_dialog(dialog),
      m_title(std::move(title)),
      m_presses(+[](GdkWindow* window, gpointer self) { static_cast<AnswerDelay*>(self)->Pressed(window); }, this) {
    Away();
    m_signals.Connect(dialog, "map", +[](GtkWidget*, gpointer self) { static_cast<AnswerDelay*>(self)->Hold(); }, this);
    m_signals.Connect(dialog, "focus-in-event", +[](GtkWidget*, GdkEventFocus*, gpointer self) -> gboolean {
        static_cast<AnswerDelay*>(self)->Hold();
        return FALSE;
    }, this);
    m_signals.Connect(dialog, "focus-out-event", +[](GtkWidget*, GdkEventFocus*, gpointer self) -> gboolean {
        static_cast<AnswerDelay*>(self)->Away();
        return FALSE;
    }, this);
    // Before the dialog's own handling: Enter, Escape and the space bar answer nothing meanwhile.
    m_signals.Connect(dialog, "key-press-event", +[](GtkWidget*, GdkEventKey*, gpointer self) -> gboolean {
        return static_cast<AnswerDelay*>(self)->m_phase == Phase::Answering ? FALSE : TRUE;
    }, this);
}

AnswerDelay::~AnswerDelay() {
    m_signals.DisconnectAll();
    StopCounting();
}

void AnswerDelay::Away() {
    StopCounting();
    m_phase = Phase::Away;
    SetButtonsSensitive(false);
}

// Held, and the moment counts from here: the box is shown anew or back in focus, or the player
// went back to another window.
void AnswerDelay::Hold() {
    m_phase = Phase::Held;
    SetButtonsSensitive(false);
    CountTheMoment();
}

void AnswerDelay::Pressed(GdkWindow* window) {
    switch (m_phase) {
        case Phase::Away: return;
        case Phase::Held:
            LogHeldBack();
            CountTheMoment();
            return;
        case Phase::Answering: break;
    }
    const GdkWindow* box = gtk_widget_get_window(GTK_WIDGET(m_dialog));
    if (window != nullptr && gdk_window_get_toplevel(window) == box) {
        return;  // the answer
    }
    Hold();  // the player is back at the game
}

void AnswerDelay::MomentPassed() {
    // A button held down is no pause (a drag on the game, a press on the box): its release
    // comes, and starts the moment again.
    if (PointerButtonDown()) {
        CountTheMoment();
        return;
    }
    m_phase = Phase::Answering;
    SetButtonsSensitive(true);
    // Insensitive while held, the default button could not keep the focus meanwhile.
    if (GtkWidget* defaultButton = gtk_window_get_default_widget(GTK_WINDOW(m_dialog))) {
        gtk_widget_grab_focus(defaultButton);
    }
}

void AnswerDelay::CountTheMoment() {
    StopCounting();
    // Below the display's events: a client that wakes from a stall with the player's presses
    // waiting counts them all before the moment may end, whichever event comes first.
    m_moment.RunAfter(kMoment, [this] { MomentPassed(); }, G_PRIORITY_LOW);
}

void AnswerDelay::StopCounting() { m_moment.Cancel(); }

bool AnswerDelay::PointerButtonDown() const {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_dialog));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
    GdkModifierType state{};
    gdk_device_get_state(pointer, window, nullptr, &state);
    return (state & kAnyPointerButton) != 0;
}

void AnswerDelay::LogHeldBack() {
    if (!std::exchange(m_heldBackLogged, true)) {
        Current().Logger().Write(LogLevel::Debug, "the question \"" + m_title +
                                                      "\" took no key or click yet: it came up by itself, and the "
                                                      "player's keys and clicks have not paused since");
    }
}

void AnswerDelay::SetButtonsSensitive(bool sensitive) {
    for (const GtkResponseType response : kResponses) {
        gtk_dialog_set_response_sensitive(m_dialog, response, sensitive ? TRUE : FALSE);
    }
}

}  // namespace platform::gtk
