#pragma once

#include <chrono>
#include <string>

#include "../platform/WebView.h"
#include "RequestBound.h"

// Where a page's requests for new windows go once they are no game entry: web addresses the
// player clicked to the default browser, a few at a time, and nothing else anywhere. A page
// that opens windows by itself (a timer, an advert) would otherwise bury the desktop in
// browsers, as no browser lets it.
class NewWindowRequests {
public:
    static constexpr int kMostAtOnce = 3;
    static constexpr std::chrono::seconds kWindow{10};

    // `pageName` names the page in the log ("sign-in page", "game page").
    explicit NewWindowRequests(std::string pageName) : m_pageName(std::move(pageName)) {}

    void OpenOutside(const std::string& url, platform::UserGesture gesture);
    // The page was loaded anew: the first request it makes without a click is logged again.
    void PageLoaded() { m_droppedUnaskedLogged = false; }

private:
    std::string m_pageName;
    RequestBound m_bound{kMostAtOnce, kWindow};
    bool m_droppedUnaskedLogged = false;
};
