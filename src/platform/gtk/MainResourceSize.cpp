/*
 * Asks WebKit for the view's main resource data asynchronously and reports only its length. The
 * callback is moved to the heap and owned by the completion handler, which frees it on every path.
 */
#include "MainResourceSize.h"

#include <memory>

#include "../glib/GObjectPtr.h"

namespace platform::gtk {

void ReadMainResourceSize(WebKitWebView* view, GCancellable* cancellable,
                          std::function<void(std::optional<std::size_t>)> onRead) {
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    if (resource == nullptr) {
        onRead(std::nullopt);
        return;
    }
    using Callback = std::function<void(std::optional<std::size_t>)>;
    // The unary plus turns the capture-less lambda into the plain function pointer
    // GAsyncReadyCallback needs.
    webkit_web_resource_get_data(resource, cancellable, +[](GObject* source, GAsyncResult* result, gpointer data) {
        // Taking ownership here deletes the callback even on the cancelled early return.
        const std::unique_ptr<Callback> callback(static_cast<Callback*>(data));
        gsize length = 0;
        GError* rawError = nullptr;
        GCharPtr body(reinterpret_cast<gchar*>(
            webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &rawError)));
        GErrorPtr error(rawError);
        // Any other failure leaves body null, and 0 is reported rather than nullopt.
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            return;
        }
        (*callback)(body ? length : 0);
    }, new Callback(std::move(onRead)));
}

}  // namespace platform::gtk
