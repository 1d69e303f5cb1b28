#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

// One script-message channel of a view's content manager (window.webkit.messageHandlers.NAME),
// held for the channel's life: registered in the given script world (none: the page's own)
// when made, heard through its handler, and unregistered when it goes, so that no page posts
// to it any more.
class ScriptChannel {
public:
    // What a page posts; nothing comes back.
    using OnMessage = std::function<void(JSCValue* message)>;
    // What a page posts, with the promise it awaits: the handler answers through the reply,
    // at once or later (keeping a reference of it).
    using OnMessageWithReply = std::function<void(JSCValue* message, WebKitScriptMessageReply* reply)>;

    ScriptChannel(WebKitUserContentManager* content, std::string name, const char* world, OnMessage onMessage);
    ScriptChannel(WebKitUserContentManager* content, std::string name, const char* world,
                  OnMessageWithReply onMessage);
    ~ScriptChannel();
    ScriptChannel(const ScriptChannel&) = delete;
    ScriptChannel& operator=(const ScriptChannel&) = delete;

private:
    ScriptChannel(WebKitUserContentManager* content, std::string name, const char* world);

    GObjectPtr<WebKitUserContentManager> m_content;
    std::string m_name;
    std::string m_world;  // empty: the page's own
    OnMessage m_onMessage;
    OnMessageWithReply m_onMessageWithReply;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
