#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "../panels/ZoomIndication.h"
#include "PageFeature.h"
#include "ScriptChannel.h"

namespace platform::gtk {

class ControlLayer;
class ViewUserContent;

// A view's page zoom. The engine draws the view's pages at the owner's level, laid out anew at
// it (not the text alone), and keeps it for later pages. With the player's zoom on, the owner
// is asked for the level of each top document about to show, and hears the player's Ctrl +
// wheel and Ctrl + plus, minus and 0 that the page left; a change of level shows over the
// page for a moment (ZoomIndication).
//
// The keys come back from the engine when the page leaves them (InputLeftByPage). A wheel turn
// comes back only from a page that cannot scroll: one that can scrolls on Ctrl + wheel in this
// engine, cancelled or not. So a script of the client's, in a world of its own in every frame
// (srcdoc frames too), looks at each Ctrl + wheel turn once the page's own listeners have had
// it, cancels the scroll of one they left and tells the view: one way for every page
// (page/scripts/zoom-wheel.js).
class PageZoom final : public PageFeature {
public:
    // At the owner's player setting and level, asked before the engine view existed.
    PageZoom(WebKitWebView* view, std::shared_ptr<ControlLayer> layer, ViewUserContent& content, WebViewEvents& events,
             PlayerZoom player, double factor);
    ~PageZoom() override;
    void SetPlayerZoom(PlayerZoom zoom);
    void SetFactor(double factor);
    // The page's place in the window, where the level shows.
    void MoveTo(const Rect& pageRect) { m_indication.MoveTo(pageRect); }
    // The answer of a load that the view shows: a top document's asks the owner for its zoom
    // before it commits, so that its first script sees the page at that level.
    void NoteShowing(WebKitResponsePolicyDecision* decision);
    // A key the page left: true when it was the player's zoom.
    bool TakeKey(const GdkEventKey& event);

    // What a key with Ctrl asks of the zoom: plus, equal and the keypad's plus zoom in; minus,
    // underscore and the keypad's minus out; 0 of the main row or the keypad back to 100 %.
    static std::optional<ZoomChange> ZoomKeyOf(const GdkEventKey& event);

private:
    void OpenWheelChannel();
    void OnWheelMessage(JSCValue* message);
    void Ask(ZoomChange change);

    ViewUserContent& m_content;
    WebViewEvents& m_events;
    ZoomIndication m_indication;
    WebKitWebView* m_view = nullptr;
    // The wheel script's, while the view exists and the player's zoom is on.
    std::unique_ptr<ScriptChannel> m_wheel;
    PlayerZoom m_player = PlayerZoom::Off;
    bool m_scriptKept = false;
    double m_factor = 1.0;
};

}  // namespace platform::gtk
