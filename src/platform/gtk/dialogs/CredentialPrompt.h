#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

// Asks the player for the user name and password that a server or a proxy wants, in a
// dialog of the client's own above its window: the engine's prompt would show inside the
// view, which may be off screen while its page loads. The answer goes to the engine; an
// unanswered request is cancelled when the prompt goes.
class CredentialPrompt {
public:
    enum class Outcome { Answered, Cancelled };

    CredentialPrompt(WebKitAuthenticationRequest* request, GtkWidget* toplevel, std::function<void(Outcome)> onDone);
    ~CredentialPrompt();
    CredentialPrompt(const CredentialPrompt&) = delete;
    CredentialPrompt& operator=(const CredentialPrompt&) = delete;

private:
    void OnResponse(gint response);
    void Close();

    GObjectPtr<WebKitAuthenticationRequest> m_request;
    GObjectPtr<GtkWidget> m_dialog;
    GtkWidget* m_user = nullptr;
    GtkWidget* m_password = nullptr;
    SignalConnections m_signals;
    std::function<void(Outcome)> m_onDone;
    bool m_answered = false;
};

}  // namespace platform::gtk
