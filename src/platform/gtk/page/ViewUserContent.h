#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <memory>
#include <vector>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

class PageLoadingIndication;

// What a view's pages find beside their own content: the host's style (no scroll bars), the
// window.external object the owner exposes or none at all, and the loading indication's
// script. Kept until the engine view exists, applied to every later page.
class ViewUserContent {
public:
    ViewUserContent(WebViewEvents& events, PageLoadingIndication& loading) : m_events(events), m_loading(loading) {}
    ViewUserContent(const ViewUserContent&) = delete;
    ViewUserContent& operator=(const ViewUserContent&) = delete;

    // The engine view's content manager: what was asked so far applies now.
    void Attach(WebKitUserContentManager* content);
    // The view goes: nothing more reaches its owner.
    void Detach();
    void SetPolicy(const HostUiPolicy& policy);
    void Expose(const ExternalObject& external);
    // A script of another part of the view, kept for every later page like the view's own.
    void Keep(WebKitUserScript* script);
    // The same for a script run at the start of each document of those frames, in the page's world.
    void Keep(const std::string& source, WebKitUserContentInjectedFrames frames);

private:
    void Rebuild();
    // A script every document of the given frames runs before its own.
    void AddStartScript(const char* source, WebKitUserContentInjectedFrames frames);
    void RegisterMessageHandler();
    void OnScriptMessage(WebKitJavascriptResult* message);

    WebViewEvents& m_events;
    PageLoadingIndication& m_loading;
    GObjectPtr<WebKitUserContentManager> m_content;
    SignalConnections m_signals;
    HostUiPolicy m_policy;
    ExternalObject m_external;
    bool m_hasExternal = false;
    bool m_handlerRegistered = false;
    std::vector<std::unique_ptr<WebKitUserScript, void (*)(WebKitUserScript*)>> m_kept;
};

}  // namespace platform::gtk
