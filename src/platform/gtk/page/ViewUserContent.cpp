#include "ViewUserContent.h"

#include <string>
#include <utility>

#include "PageDrops.h"
#include "PageLoadingIndication.h"
#include "PageNotifications.h"
#include "ScriptText.h"

namespace platform::gtk {

void ViewUserContent::Attach(WebKitUserContentManager* content) {
    m_content = RetainObject(content);
    if (!m_external.messageMethods.empty()) {
        RegisterMessageHandler();
    }
    Rebuild();
}

void ViewUserContent::Detach() {
    m_signals.DisconnectAll();
    m_content.reset();
}

void ViewUserContent::SetPolicy(const HostUiPolicy& policy) {
    m_policy = policy;
    Rebuild();
}

void ViewUserContent::Expose(const ExternalObject& external) {
    const bool registerHandler = m_content && !m_handlerRegistered && !external.messageMethods.empty();
    m_external = external;
    m_hasExternal = true;
    if (registerHandler) {
        RegisterMessageHandler();
    }
    Rebuild();
}

void ViewUserContent::Keep(WebKitUserScript* script) {
    m_kept.emplace_back(webkit_user_script_ref(script), webkit_user_script_unref);
    Rebuild();
}

void ViewUserContent::Keep(const std::string& source, WebKitUserContentInjectedFrames frames) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    Keep(script);
    webkit_user_script_unref(script);
}

void ViewUserContent::RegisterMessageHandler() {
    webkit_user_content_manager_register_script_message_handler(m_content.get(), kExternalMessageHandler);
    m_signals.Connect(m_content.get(), (std::string("script-message-received::") + kExternalMessageHandler).c_str(),
                      +[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
                          static_cast<ViewUserContent*>(self)->OnScriptMessage(message);
                      }, this);
    m_handlerRegistered = true;
}

void ViewUserContent::OnScriptMessage(WebKitJavascriptResult* message) {
    // Pages may post anything: only {method: <known name>, argument: <string>} is taken.
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    if (value == nullptr || !jsc_value_is_object(value)) {
        return;
    }
    GObjectPtr<JSCValue> method = AdoptObject(jsc_value_object_get_property(value, "method"));
    GObjectPtr<JSCValue> argument = AdoptObject(jsc_value_object_get_property(value, "argument"));
    if (!method || !argument || !jsc_value_is_string(method.get()) || !jsc_value_is_string(argument.get())) {
        return;
    }
    GCharPtr methodText(jsc_value_to_string(method.get()));
    GCharPtr argumentText(jsc_value_to_string(argument.get()));
    const std::string name = methodText ? methodText.get() : "";
    for (const std::string& known : m_external.messageMethods) {
        if (known == name) {
            m_events.OnExternalCall(name, argumentText ? argumentText.get() : "");
            return;
        }
    }
}

void ViewUserContent::Rebuild() {
    if (!m_content) {
        return;  // applied when the engine view is made
    }
    webkit_user_content_manager_remove_all_style_sheets(m_content.get());
    webkit_user_content_manager_remove_all_scripts(m_content.get());
    m_loading.AddScript();
    for (const auto& kept : m_kept) {
        webkit_user_content_manager_add_script(m_content.get(), kept.get());
    }
    // Every view's pages may take the player's drops.
    AddStartScript(PageDrops::kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
    // Every frame's notifications keep their pictures from the engine.
    AddStartScript(PageNotifications::PageScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    if (!m_policy.showScrollBars) {
        WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
            kNoScrollBarsStyle, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(m_content.get(), sheet);
        webkit_user_style_sheet_unref(sheet);
    }
    if (m_hasExternal) {
        AddStartScript(ExternalScript(m_external).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    } else if (!m_policy.exposeExternal) {
        AddStartScript(kNoExternalScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    }
}

void ViewUserContent::AddStartScript(const char* source, WebKitUserContentInjectedFrames frames) {
    WebKitUserScript* script =
        webkit_user_script_new(source, frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(m_content.get(), script);
    webkit_user_script_unref(script);
}

}  // namespace platform::gtk
