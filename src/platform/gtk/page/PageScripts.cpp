/*
 * Reads the client's page scripts out of the resources compiled into it. It turns them into user
 * scripts the engine injects, or runs one once in the view's top document. LookUp is the single
 * path to the resource bytes, so a missing script is logged in one place. PageScriptText,
 * PageUserScriptWithData and CallInPage each treat its null result as no script.
 */
#include "PageScripts.h"

#include "../../Platform.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

namespace {

GBytesPtr LookUp(const char* name) {
    const std::string path = std::string("/varnholt/scripts/") + name;
    GBytesPtr bytes(g_resources_lookup_data(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
    if (!bytes) {
        Current().Logger().Write(LogLevel::Warning, std::string("the client has no page script ") + name);
    }
    return bytes;
}

// Takes over the engine's reference as it is, so the last shared owner unrefs the script.
UserScriptPtr Adopt(WebKitUserScript* script) { return UserScriptPtr(script, webkit_user_script_unref); }

}  // namespace

std::string PageScriptText(const char* name) {
    const GBytesPtr bytes = LookUp(name);
    if (!bytes) {
        return {};
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // The string copies exactly `size` bytes of the resource, so its length comes from the
    // resource's size.
    return std::string(data, size);
}

UserScriptPtr PageUserScript(const char* name, WebKitUserContentInjectedFrames frames,
                             WebKitUserScriptInjectionTime time, const char* world) {
    const std::string text = PageScriptText(name);
    return Adopt(world == nullptr
                     ? webkit_user_script_new(text.c_str(), frames, time, nullptr, nullptr)
                     : webkit_user_script_new_for_world(text.c_str(), frames, time, world, nullptr, nullptr));
}

UserScriptPtr PageUserScriptWithData(const char* name, const std::string& data, WebKitUserContentInjectedFrames frames) {
    const std::string function = PageScriptText(name);
    // An empty script gives an empty user script rather than "()(data);", which would be a syntax
    // error in every document. A function "x => x" with data "[1]" becomes "(x => x)([1]);".
    const std::string text = function.empty() ? std::string() : "(" + function + ")(" + data + ");";
    return Adopt(webkit_user_script_new(text.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                        nullptr));
}

void CallInPage(WebKitWebView* view, const char* name, GVariant* arguments, const char* world) {
    // Sinking takes over a floating dictionary's reference, or adds one to a non-floating
    // dictionary. Either way the early return below still frees it.
    const GVariantPtr owned(g_variant_ref_sink(arguments));
    const GBytesPtr body = LookUp(name);
    if (!body) {
        return;
    }
    gsize size = 0;
    const auto* text = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
    // No cancellable and no callback are given, so the call's result or error is dropped.
    webkit_web_view_call_async_javascript_function(view, text, static_cast<gssize>(size), owned.get(), world, nullptr,
                                                   nullptr, nullptr, nullptr);
}

}  // namespace platform::gtk
