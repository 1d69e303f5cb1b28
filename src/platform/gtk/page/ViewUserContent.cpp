/*
 * Collects the user scripts, style and window.external channel a view's pages get, and pushes them
 * to the engine's content manager once one is attached. Each setter records its state and calls
 * Rebuild, which clears the manager and re-adds everything. Before Attach, Rebuild does nothing,
 * and Attach applies what was recorded. Messages that pages post arrive through the external
 * channel at OnExternalMessage, which checks them against the exposed method names before telling
 * the view's events.
 */
#include "ViewUserContent.h"

#include <algorithm>
#include <string>
#include <utility>

#include "PageDrops.h"
#include "PageNotifications.h"
#include "ScriptText.h"

namespace platform::gtk {

namespace {

// The script message handler that window.external's message methods post to.
constexpr const char* kExternalMessageHandler = "varnholtExternal";

// What external.js is called with: {constants: [[name, value], ...], messages: [name, ...]}.
std::string ExternalDescription(const ExternalObject& external) {
    // Each name and value goes through ScriptString: a constant a with value 1 and a message m
    // give {constants: [["a","1"]], messages: ["m"]}.
    std::string constants;
    for (const auto& [name, value] : external.constantMethods) {
        constants += (constants.empty() ? "[" : ",[") + ScriptString(name) + "," + ScriptString(value) + "]";
    }
    std::string messages;
    for (const std::string& name : external.messageMethods) {
        messages += (messages.empty() ? "" : ",") + ScriptString(name);
    }
    return "{constants: [" + constants + "], messages: [" + messages + "]}";
}

}  // namespace

ViewUserContent::ViewUserContent(WebViewEvents& events)
    : m_events(events),
      m_noExternalScript(PageUserScript("no-external.js", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr)),
      m_dropsScript(PageDrops::PageScript()),
      m_notificationsScript(PageNotifications::PageScript()) {}

void ViewUserContent::Attach(WebKitUserContentManager* content) {
    m_content = RetainObject(content);
    // Methods exposed before the manager existed get their channel now.
    if (!m_external.messageMethods.empty()) {
        OpenExternalChannel();
    }
    Rebuild();
}

void ViewUserContent::Detach() {
    // The channel goes first, so no page message reaches the owner after this.
    m_externalChannel.reset();
    m_content.reset();
}

void ViewUserContent::SetPolicy(const HostUiPolicy& policy) {
    m_policy = policy;
    Rebuild();
}

void ViewUserContent::Expose(const ExternalObject& external) {
    // Worked out before m_external changes: a channel opens only while attached and when none is
    // open yet. An open channel serves later exposures too, because each message is checked
    // against m_external when it arrives.
    const bool openChannel = m_content && !m_externalChannel && !external.messageMethods.empty();
    m_external = external;
    m_externalScript = PageUserScriptWithData("external.js", ExternalDescription(external),
                                              WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    if (openChannel) {
        OpenExternalChannel();
    }
    Rebuild();
}

void ViewUserContent::Keep(UserScriptPtr script) {
    m_kept.push_back(std::move(script));
    Rebuild();
}

void ViewUserContent::Forget(const UserScriptPtr& script) {
    // Removes every entry equal to the given pointer.
    m_kept.erase(std::remove(m_kept.begin(), m_kept.end(), script), m_kept.end());
    Rebuild();
}

void ViewUserContent::OpenExternalChannel() {
    // Registered in the page's own world; the callback captures this, and the channel is owned by
    // this object.
    m_externalChannel = std::make_unique<ScriptChannel>(m_content.get(), kExternalMessageHandler, nullptr,
                                                        [this](JSCValue* message) { OnExternalMessage(message); });
}

void ViewUserContent::OnExternalMessage(JSCValue* value) {
    // Pages may post anything: only {method: <known name>, argument: <string>} is taken.
    if (!jsc_value_is_object(value)) {
        return;
    }
    GObjectPtr<JSCValue> method = AdoptObject(jsc_value_object_get_property(value, "method"));
    GObjectPtr<JSCValue> argument = AdoptObject(jsc_value_object_get_property(value, "argument"));
    // A missing or non-string method or argument drops the message.
    if (!method || !argument || !jsc_value_is_string(method.get()) || !jsc_value_is_string(argument.get())) {
        return;
    }
    GCharPtr methodText(jsc_value_to_string(method.get()));
    GCharPtr argumentText(jsc_value_to_string(argument.get()));
    const std::string name = methodText ? methodText.get() : "";
    // Only a name among the exposed message methods reaches the owner.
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
    // Clearing first lets one pass rebuild the whole set, so a forgotten script or a changed
    // policy leaves nothing behind.
    webkit_user_content_manager_remove_all_scripts(m_content.get());
    std::vector<WebKitUserScript*> scripts;
    for (const UserScriptPtr& kept : m_kept) {
        scripts.push_back(kept.get());
    }
    // Every view's pages may take the player's drops, and every frame's notifications keep
    // their pictures from the engine.
    scripts.push_back(m_dropsScript.get());
    scripts.push_back(m_notificationsScript.get());
    // An exposed object's script goes in whatever the policy says; the no-external script goes in
    // only when none is exposed and the policy does not expose one.
    if (m_externalScript) {
        scripts.push_back(m_externalScript.get());
    } else if (!m_policy.exposeExternal) {
        scripts.push_back(m_noExternalScript.get());
    }
    for (WebKitUserScript* script : scripts) {
        webkit_user_content_manager_add_script(m_content.get(), script);
    }
    if (!m_policy.showScrollBars) {
        WebKitUserStyleSheet* sheet = webkit_user_style_sheet_new(
            kNoScrollBarsStyle, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(m_content.get(), sheet);
        // The manager keeps its own reference; this one is released.
        webkit_user_style_sheet_unref(sheet);
    }
}

}  // namespace platform::gtk
