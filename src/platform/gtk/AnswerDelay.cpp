/*
 * Keeps a dialog's answer buttons insensitive and swallows its key presses until the dialog has
 * been mapped or focused for kMoment without interruption. Mapping or focusing restarts the count
 * through StartCounting, and losing focus holds again. The timeout ends in Release, which
 * re-enables the buttons and focuses the default one. m_releaseSource is zeroed whenever its
 * source ends, so Hold and the destructor only remove a live timeout.
 */
#include "AnswerDelay.h"

#include <utility>

#include "../Platform.h"

namespace platform::gtk {

namespace {
// Every response a message box's buttons give.
constexpr GtkResponseType kResponses[] = {GTK_RESPONSE_OK, GTK_RESPONSE_YES, GTK_RESPONSE_NO, GTK_RESPONSE_ACCEPT,
                                          GTK_RESPONSE_CANCEL};
}  // namespace

AnswerDelay::AnswerDelay(GtkDialog* dialog, std::string title) : m_dialog(dialog), m_title(std::move(title)) {
    // Held from construction, so the buttons are already insensitive when the dialog first shows.
    Hold();
    m_signals.Connect(dialog, "map", +[](GtkWidget*, gpointer self) { static_cast<AnswerDelay*>(self)->StartCounting(); },
                      this);
    m_signals.Connect(dialog, "focus-in-event", +[](GtkWidget*, GdkEventFocus*, gpointer self) -> gboolean {
        static_cast<AnswerDelay*>(self)->StartCounting();
        return FALSE;
    }, this);
    m_signals.Connect(dialog, "focus-out-event", +[](GtkWidget*, GdkEventFocus*, gpointer self) -> gboolean {
        static_cast<AnswerDelay*>(self)->Hold();
        return FALSE;
    }, this);
    // Before the dialog's own handling: Enter, Escape and the space bar answer nothing meanwhile.
    m_signals.Connect(dialog, "key-press-event", +[](GtkWidget*, GdkEventKey*, gpointer data) -> gboolean {
        auto* self = static_cast<AnswerDelay*>(data);
        if (!self->m_held) {
            return FALSE;
        }
        // StartCounting clears the flag, so only the first swallowed key of each counting period
        // is logged.
        if (!std::exchange(self->m_ignoredKeyLogged, true)) {
            Current().Logger().Write(LogLevel::Debug, "the question \"" + self->m_title +
                                                          "\" took no key yet: it came up by itself a moment ago");
        }
        return TRUE;
    }, this);
}

AnswerDelay::~AnswerDelay() {
    m_signals.DisconnectAll();
    // Handlers are disconnected first, so no signal can arm a new timeout while this one is
    // removed.
    if (m_releaseSource != 0) {
        g_source_remove(m_releaseSource);
    }
}

void AnswerDelay::Hold() {
    if (m_releaseSource != 0) {
        g_source_remove(m_releaseSource);
        m_releaseSource = 0;
    }
    m_held = true;
    SetButtonsSensitive(false);
}

void AnswerDelay::StartCounting() {
    Hold();
    m_ignoredKeyLogged = false;
    // The id is zeroed before Release, so it never names a source that GLib has already dropped.
    m_releaseSource = g_timeout_add(static_cast<guint>(kMoment.count()), +[](gpointer self) -> gboolean {
        auto* delay = static_cast<AnswerDelay*>(self);
        delay->m_releaseSource = 0;
        delay->Release();
        return G_SOURCE_REMOVE;
    }, this);
}

void AnswerDelay::Release() {
    m_held = false;
    SetButtonsSensitive(true);
    // Insensitive when the box was mapped, the default button could not take the focus then.
    if (GtkWidget* defaultButton = gtk_window_get_default_widget(GTK_WINDOW(m_dialog))) {
        gtk_widget_grab_focus(defaultButton);
    }
}

void AnswerDelay::SetButtonsSensitive(bool sensitive) {
    // Buttons with responses outside this list are left as they are.
    for (const GtkResponseType response : kResponses) {
        gtk_dialog_set_response_sensitive(m_dialog, response, sensitive ? TRUE : FALSE);
    }
}

}  // namespace platform::gtk
