#include "CredentialPrompt.h"

#include <glib/gi18n-lib.h>

#include <string>

#include "../../Translation.h"

namespace platform::gtk {

namespace {

std::string Question(WebKitAuthenticationRequest* request) {
    const gchar* host = webkit_authentication_request_get_host(request);
    const std::string where = std::string(host != nullptr ? host : "") + ":" +
                              std::to_string(webkit_authentication_request_get_port(request));
    // Whose login it is: the player's proxy, or the server of the page itself.
    return Format(webkit_authentication_request_is_for_proxy(request)
                      // TRANSLATORS: %s is the proxy's host and port.
                      ? _("The proxy server %s asks for a user name and password.")
                      // TRANSLATORS: %s is the host and port of the page's server.
                      : _("The server of this page, %s, asks for a user name and password."),
                  where.c_str());
}

GtkWidget* AddField(GtkGrid* grid, int row, const char* label, bool secret) {
    GtkWidget* caption = gtk_label_new(label);
    gtk_widget_set_halign(caption, GTK_ALIGN_END);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_visibility(GTK_ENTRY(entry), secret ? FALSE : TRUE);
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_widget_set_hexpand(entry, TRUE);
    gtk_grid_attach(grid, caption, 0, row, 1, 1);
    gtk_grid_attach(grid, entry, 1, row, 1, 1);
    // The accessible name is the label's, for screen readers and for the tests' lookups.
    gtk_label_set_mnemonic_widget(GTK_LABEL(caption), entry);
    return entry;
}

}  // namespace

CredentialPrompt::CredentialPrompt(WebKitAuthenticationRequest* request, GtkWidget* toplevel,
                                   std::function<void(Outcome)> onDone)
    : m_request(RetainObject(request)), m_onDone(std::move(onDone)) {
    GtkWindow* parent = toplevel != nullptr && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
    m_dialog = RetainObject(gtk_dialog_new_with_buttons(_("Login Required"), parent,
                                                        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL |
                                                                                    GTK_DIALOG_DESTROY_WITH_PARENT),
                                                        _("Cancel"), GTK_RESPONSE_CANCEL, _("Log In"), GTK_RESPONSE_OK, nullptr));
    GtkWidget* dialog = m_dialog.get();
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    GtkWidget* question = gtk_label_new(Question(request).c_str());
    gtk_label_set_xalign(GTK_LABEL(question), 0);
    gtk_grid_attach(GTK_GRID(grid), question, 0, 0, 2, 1);
    m_user = AddField(GTK_GRID(grid), 1, _("User name"), false);
    m_password = AddField(GTK_GRID(grid), 2, _("Password"), true);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);

    m_signals.Connect(dialog, "response", +[](GtkDialog*, gint response, gpointer self) {
        static_cast<CredentialPrompt*>(self)->OnResponse(response);
    }, this);
    // The engine gave up on it (the load was stopped): nothing left to answer.
    m_signals.Connect(request, "cancelled", +[](WebKitAuthenticationRequest*, gpointer self) {
        auto* prompt = static_cast<CredentialPrompt*>(self);
        prompt->m_answered = true;
        prompt->Close();
    }, this);
    gtk_widget_show_all(dialog);
}

CredentialPrompt::~CredentialPrompt() {
    m_signals.DisconnectAll();
    if (!m_answered) {
        webkit_authentication_request_cancel(m_request.get());
    }
    Close();
}

void CredentialPrompt::Close() {
    if (m_dialog) {
        gtk_widget_destroy(m_dialog.get());
        m_dialog.reset();
    }
}

void CredentialPrompt::OnResponse(gint response) {
    if (m_answered) {
        return;
    }
    m_answered = true;
    if (response == GTK_RESPONSE_OK) {
        WebKitCredential* credential =
            webkit_credential_new(gtk_entry_get_text(GTK_ENTRY(m_user)), gtk_entry_get_text(GTK_ENTRY(m_password)),
                                  WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
        webkit_authentication_request_authenticate(m_request.get(), credential);
        webkit_credential_free(credential);
    } else {
        // Without a login the server's refusal shows where it was asked for; a cancel would stop
        // the whole page's loading, also when only a part of it asked.
        webkit_authentication_request_authenticate(m_request.get(), nullptr);
    }
    Close();
    m_onDone(response == GTK_RESPONSE_OK ? Outcome::Answered : Outcome::Cancelled);
}

}  // namespace platform::gtk
