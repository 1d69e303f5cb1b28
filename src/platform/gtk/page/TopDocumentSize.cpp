/*
 * Reads the top document's body size by evaluating a bundled script in a world of its own and
 * handing the number to a callback. The callback is moved onto the heap and passed as user data.
 * The completion handler takes it back into a unique_ptr, so it is freed on every path,
 * cancellation included.
 */
#include "TopDocumentSize.h"

#include <memory>

#include "../../glib/GObjectPtr.h"
#include "PageScripts.h"

namespace platform::gtk {

namespace {
// Read in a world of the client's own, where the page's scripts cannot stand in for the
// browser's objects.
constexpr const char* kWorld = "varnholt-size";
}  // namespace

void ReadTopDocumentSize(WebKitWebView* view, GCancellable* cancellable,
                         std::function<void(std::optional<std::uint64_t>)> onRead) {
    using Callback = std::function<void(std::optional<std::uint64_t>)>;
    const std::string script = PageScriptText("top-document-size.js");
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), static_cast<gssize>(script.size()), kWorld, nullptr, cancellable,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Callback> callback(static_cast<Callback*>(data));
            GError* rawError = nullptr;
            GObjectPtr<JSCValue> value =
                AdoptObject(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &rawError));
            GErrorPtr error(rawError);
            // On cancellation the callback is dropped without being called.
            if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                return;
            }
            // A missing, non-numeric or negative value means the size is unknown.
            if (!value || !jsc_value_is_number(value.get()) || jsc_value_to_double(value.get()) < 0) {
                (*callback)(std::nullopt);
                return;
            }
            (*callback)(static_cast<std::uint64_t>(jsc_value_to_double(value.get())));
        },
        new Callback(std::move(onRead)));
}

}  // namespace platform::gtk
