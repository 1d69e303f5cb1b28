#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "PageScripts.h"
#include "ScriptChannel.h"

namespace platform::gtk {

// What a view's pages find beside their own content: the host's style (no scroll bars), the
// window.external object the owner exposes or none at all, the drop and notification scripts
// of every view, and the scripts other parts of the view keep. Kept until the engine view
// exists, applied to every later page. Every script of the view reaches its content manager
// here.
class ViewUserContent {
public:
    explicit ViewUserContent(WebViewEvents& events);
    ViewUserContent(const ViewUserContent&) = delete;
    ViewUserContent& operator=(const ViewUserContent&) = delete;

    // The engine view's content manager: what was asked so far applies now.
    void Attach(WebKitUserContentManager* content);
    // The view goes: nothing more reaches its owner.
    void Detach();
    void SetPolicy(const HostUiPolicy& policy);
    void Expose(const ExternalObject& external);
    // A script of another part of the view, kept for every later page like the view's own
    // until forgotten.
    void Keep(UserScriptPtr script);
    void Forget(const UserScriptPtr& script);

private:
    void Rebuild();
    void OpenExternalChannel();
    void OnExternalMessage(JSCValue* message);

    WebViewEvents& m_events;
    GObjectPtr<WebKitUserContentManager> m_content;
    std::unique_ptr<ScriptChannel> m_externalChannel;
    HostUiPolicy m_policy;
    ExternalObject m_external;
    UserScriptPtr m_externalScript;  // none until the owner exposes an object
    const UserScriptPtr m_noExternalScript;
    const UserScriptPtr m_dropsScript;
    const UserScriptPtr m_notificationsScript;
    std::vector<UserScriptPtr> m_kept;
};

}  // namespace platform::gtk
