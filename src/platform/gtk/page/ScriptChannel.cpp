/*
 * Binds one named script-message handler of a content manager to a callback for as long as the
 * object lives. Each public constructor first runs the private one, which keeps a reference to the
 * manager and stores the name and world. It then registers the name and connects the manager's
 * signal, detailed with that name, passing this as user data. The destructor disconnects before it
 * unregisters the name.
 */
#include "ScriptChannel.h"

#include <utility>

#include "../../Platform.h"

namespace platform::gtk {

namespace {
// An empty world stands for the page's own world, which the with-reply registration takes as a
// null name.
const char* WorldOrNull(const std::string& world) { return world.empty() ? nullptr : world.c_str(); }
}  // namespace

ScriptChannel::ScriptChannel(WebKitUserContentManager* content, std::string name, const char* world)
    : m_content(RetainObject(content)), m_name(std::move(name)), m_world(world != nullptr ? world : "") {}

ScriptChannel::ScriptChannel(WebKitUserContentManager* content, std::string name, const char* world,
                             OnMessage onMessage)
    : ScriptChannel(content, std::move(name), world) {
    m_onMessage = std::move(onMessage);
    const gboolean registered =
        m_world.empty() ? webkit_user_content_manager_register_script_message_handler(m_content.get(), m_name.c_str())
                        : webkit_user_content_manager_register_script_message_handler_in_world(
                              m_content.get(), m_name.c_str(), m_world.c_str());
    // A taken name is only logged: the signal is still connected below.
    if (!registered) {
        Current().Logger().Write(LogLevel::Warning, "the page channel " + m_name + " was taken already");
    }
    // The signal detail is the channel name, so the handler hears only messages posted to this
    // channel.
    m_signals.Connect(m_content.get(), ("script-message-received::" + m_name).c_str(),
                      +[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
                          JSCValue* value = webkit_javascript_result_get_js_value(message);
                          // A message with no script value is dropped without calling back.
                          if (value != nullptr) {
                              static_cast<ScriptChannel*>(self)->m_onMessage(value);
                          }
                      }, this);
}

ScriptChannel::ScriptChannel(WebKitUserContentManager* content, std::string name, const char* world,
                             OnMessageWithReply onMessage)
    : ScriptChannel(content, std::move(name), world) {
    m_onMessageWithReply = std::move(onMessage);
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(m_content.get(), m_name.c_str(),
                                                                                 WorldOrNull(m_world))) {
        Current().Logger().Write(LogLevel::Warning, "the page channel " + m_name + " was taken already");
    }
    m_signals.Connect(m_content.get(), ("script-message-with-reply-received::" + m_name).c_str(),
                      +[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                          gpointer self) -> gboolean {
                          static_cast<ScriptChannel*>(self)->m_onMessageWithReply(message, reply);
                          // TRUE tells the engine the message was handled; the callback answers
                          // through the reply.
                          return TRUE;
                      }, this);
}

ScriptChannel::~ScriptChannel() {
    // Disconnecting first keeps any message from calling into this object while it is torn down.
    m_signals.DisconnectAll();
    if (m_world.empty()) {
        webkit_user_content_manager_unregister_script_message_handler(m_content.get(), m_name.c_str());
    } else {
        webkit_user_content_manager_unregister_script_message_handler_in_world(m_content.get(), m_name.c_str(),
                                                                               m_world.c_str());
    }
}

}  // namespace platform::gtk
