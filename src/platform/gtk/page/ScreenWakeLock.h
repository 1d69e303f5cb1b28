#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "../desktop/DesktopInhibit.h"
#include "PageFeature.h"
#include "PageScripts.h"
#include "ScriptChannel.h"

namespace platform::gtk {

class TopDocumentLoad;
class ViewUserContent;

// A view's screen wake locks (navigator.wakeLock.request('screen')). The engine grants a
// page's lock without anyone keeping the screen on (confined, it tells only a portal the
// desktop may not have, and says "locked" either way), so the view refuses the engine's own
// (its permission query for the lock) and gives the top document a request of its own: a
// script in the page's world (PageScript) asks the view, the view's owner allows, the desktop
// answers (DesktopInhibit), and the page hears that answer. Frames of the page find the
// engine's request, which is refused.
//
// A lock ends when the page releases it, hides or goes (another document committed in its
// place, its web process died), when the owner ends the view's locks, when the desktop ends
// its inhibition, or with the view; the desktop is told when the last one ends.
class ScreenWakeLock final : public PageFeature {
public:
    // Whether the page is told that its locks ended: a page that has gone hears nothing.
    enum class TellPage { No, Yes };

    // Its script goes to the top document of each page (content): it answers only this view.
    // `bus` is the session bus the desktop's services are on, or null.
    ScreenWakeLock(WebKitWebView* view, GDBusConnection* bus, WebViewEvents& events, const TopDocumentLoad& topDocument,
                   ViewUserContent& content);
    ~ScreenWakeLock() override;

    // The top document's script (page/scripts/wake-lock.js), for the view's user content.
    static UserScriptPtr PageScript();
    void EndAll(TellPage tell);
    void OnTopDocumentCommitted(const std::string& origin) override;

private:
    // A request the desktop has not answered yet.
    struct Pending {
        std::string document;
        std::uint32_t id = 0;
        std::shared_ptr<WebKitScriptMessageReply> reply;
        GObjectPtr<JSCValue> granted;  // the page's answer when the desktop keeps the screen on
    };

    void OnMessage(JSCValue* message, WebKitScriptMessageReply* reply);
    void OnRequest(Pending request);
    void OnRelease(const std::string& document, std::uint32_t id);
    void OnDesktopAnswer(DesktopInhibit::Outcome outcome);
    std::string WindowHandle() const;
    // Calls the top document's script: "accept" the token, or "endAll" its locks.
    void StepInPage(const char* step);

    WebKitWebView* m_view;
    WebViewEvents& m_events;
    const TopDocumentLoad& m_topDocument;
    ScriptChannel m_channel;
    SignalConnections m_signals;
    // Given to the top document's script, and sent back with each message: a frame of another
    // origin, which sees the message channel too, cannot know it.
    std::string m_token;
    // The document that holds the locks (each document names itself at random) and its
    // locks by their numbers.
    std::string m_document;
    std::set<std::uint32_t> m_locks;
    std::vector<Pending> m_pending;
    DesktopInhibit m_inhibit;
};

}  // namespace platform::gtk
