/*
 * Asks WebKit for an address's security origin as text, returning empty for a null or empty
 * address or for one WebKit cannot make an origin from.
 */
#include "PageOrigin.h"

#include <webkit2/webkit2.h>

#include "../glib/GObjectPtr.h"

namespace platform::gtk {

std::string PageOrigin(const char* uri) {
    if (uri == nullptr || *uri == '\0') {
        return {};
    }
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
    if (origin == nullptr) {
        return {};
    }
    const GCharPtr text(webkit_security_origin_to_string(origin));
    webkit_security_origin_unref(origin);
    return text ? text.get() : "";
}

}  // namespace platform::gtk
