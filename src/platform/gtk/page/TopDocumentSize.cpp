#include "TopDocumentSize.h"

#include <memory>

#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

namespace {
// Read in a world of the client's own, where the page's scripts cannot stand in for the
// browser's objects.
constexpr const char* kWorld = "varnholt-size";
constexpr const char* kScript =
    "(function () { var entry = performance.getEntriesByType('navigation')[0];"
    " return entry ? entry.decodedBodySize : -1; })()";
}  // namespace

void ReadTopDocumentSize(WebKitWebView* view, GCancellable* cancellable,
                         std::function<void(std::optional<std::uint64_t>)> onRead) {
    using Callback = std::function<void(std::optional<std::uint64_t>)>;
    webkit_web_view_evaluate_javascript(
        view, kScript, -1, kWorld, nullptr, cancellable,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Callback> callback(static_cast<Callback*>(data));
            GError* rawError = nullptr;
            GObjectPtr<JSCValue> value =
                AdoptObject(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &rawError));
            GErrorPtr error(rawError);
            if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                return;
            }
            if (!value || !jsc_value_is_number(value.get()) || jsc_value_to_double(value.get()) < 0) {
                (*callback)(std::nullopt);
                return;
            }
            (*callback)(static_cast<std::uint64_t>(jsc_value_to_double(value.get())));
        },
        new Callback(std::move(onRead)));
}

}  // namespace platform::gtk
