#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

namespace platform::gtk {

class CredentialPrompt;

// The logins asked for while a view shows its pages. The player's proxy and the server of the
// page's own origin get the client's prompt above the window; a part of the page from another
// origin (a frame, an image) gets none and goes on without a login, as in browsers: it would
// put a login of a host the page chose over the game.
class PageLogins {
public:
    // Whether the top document's answer has come: a login asked before it is that document's own.
    enum class TopDocument { Awaited, Answered };

    // `onTopDocumentCancelled` runs when the player cancels the top document's own login.
    explicit PageLogins(std::function<void()> onTopDocumentCancelled);
    ~PageLogins();
    PageLogins(const PageLogins&) = delete;
    PageLogins& operator=(const PageLogins&) = delete;

    void OnAuthenticate(WebKitAuthenticationRequest* request, GtkWidget* toplevel, const std::string& pageAddress,
                        TopDocument topDocument);
    // A prompt still open goes, its login unanswered.
    void Close();

private:
    std::function<void()> m_onTopDocumentCancelled;
    std::unique_ptr<CredentialPrompt> m_prompt;
};

}  // namespace platform::gtk
