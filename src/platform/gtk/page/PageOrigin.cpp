/*
 * Turns a page address into the origin text the engine writes for it. A null or empty address
 * yields empty text, as does an address the engine finds no origin in.
 */
#include "PageOrigin.h"

#include <webkit2/webkit2.h>

#include <memory>

#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

std::string PageOrigin(const gchar* uri) {
    if (uri == nullptr || *uri == '\0') {
        return {};
    }
    std::unique_ptr<WebKitSecurityOrigin, void (*)(WebKitSecurityOrigin*)> origin(webkit_security_origin_new_for_uri(uri),
                                                                                  webkit_security_origin_unref);
    if (!origin) {
        return {};
    }
    const GCharPtr text(webkit_security_origin_to_string(origin.get()));
    return text ? text.get() : "";
}

}  // namespace platform::gtk
