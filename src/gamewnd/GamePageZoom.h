#pragma once

#include <string>

#include "../platform/WebView.h"
#include "ZoomLevelStore.h"

// The game window's page zoom: each game origin shows at the player's level for it, and the
// player's steps (the wheel and keys the page left) change that level and keep it.
class GamePageZoom {
public:
    // Turns the player's zoom on in the view; the levels are kept at that path (none: not kept).
    GamePageZoom(platform::WebView& view, std::string storePath);

    void OnPageZoomNeeded(const std::string& origin);
    void OnZoomAsked(platform::ZoomChange change);
    int Percent() const { return m_percent; }
    // Writes the levels now: the client is about to start again.
    void Keep() { m_store.Keep(); }

private:
    platform::WebView& m_view;
    ZoomLevelStore m_store;
    // The top document's, whose level the player changes.
    std::string m_origin;
    int m_percent;
};
