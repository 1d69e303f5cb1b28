#include "PageLogins.h"

#include "../../Log.h"
#include "../../Platform.h"
#include "../../glib/GObjectPtr.h"
#include "../dialogs/CredentialPrompt.h"

namespace platform::gtk {

namespace {

bool IsForOriginOf(WebKitAuthenticationRequest* request, const std::string& pageAddress) {
    WebKitSecurityOrigin* asking = webkit_authentication_request_get_security_origin(request);
    if (asking == nullptr) {
        return false;
    }
    WebKitSecurityOrigin* page = webkit_security_origin_new_for_uri(pageAddress.c_str());
    GCharPtr askingText(webkit_security_origin_to_string(asking));
    GCharPtr pageText(page != nullptr ? webkit_security_origin_to_string(page) : nullptr);
    webkit_security_origin_unref(asking);
    if (page != nullptr) {
        webkit_security_origin_unref(page);
    }
    return askingText && pageText && g_strcmp0(askingText.get(), pageText.get()) == 0;
}

}  // namespace

PageLogins::PageLogins(std::function<void()> onTopDocumentCancelled)
    : m_onTopDocumentCancelled(std::move(onTopDocumentCancelled)) {}

PageLogins::~PageLogins() = default;

void PageLogins::Close() { m_prompt.reset(); }

void PageLogins::OnAuthenticate(WebKitAuthenticationRequest* request, GtkWidget* toplevel,
                                const std::string& pageAddress, TopDocument topDocument) {
    const bool forProxy = webkit_authentication_request_is_for_proxy(request) != FALSE;
    if (!forProxy && !IsForOriginOf(request, pageAddress)) {
        const gchar* host = webkit_authentication_request_get_host(request);
        Current().Logger().Write(LogLevel::Debug, std::string("a login asked for by ") + (host != nullptr ? host : "") +
                                                      ", another origin than the page's, was not shown");
        // Going on without a login, as browsers do: the part shows its server's refusal.
        // Cancelling would stop the page's loading as a whole.
        webkit_authentication_request_authenticate(request, nullptr);
        return;
    }
    // Without the top document's own login there is no page; a part of the page that asked
    // later stays as it is.
    const bool forTopDocument = topDocument == TopDocument::Awaited;
    // The engine's own prompt would show inside the view, which may be off screen while it loads.
    m_prompt = std::make_unique<CredentialPrompt>(request, toplevel, [this, forTopDocument](CredentialPrompt::Outcome outcome) {
        if (outcome == CredentialPrompt::Outcome::Cancelled && forTopDocument) {
            m_onTopDocumentCancelled();
        }
    });
}

}  // namespace platform::gtk
