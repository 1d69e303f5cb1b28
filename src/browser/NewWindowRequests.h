#pragma once

#include <chrono>
#include <deque>
#include <string>

// Where a page's requests for new windows go once they are no game entry: web addresses to
// the player's default browser, a few at a time, and nothing else anywhere. A page that asks
// for many windows at once (a loop, an advert) would otherwise bury the desktop in browsers.
class NewWindowRequests {
public:
    static constexpr int kMostAtOnce = 3;
    static constexpr std::chrono::seconds kWindow{10};

    // `pageName` names the page in the log ("sign-in page", "game page").
    explicit NewWindowRequests(std::string pageName) : m_pageName(std::move(pageName)) {}

    void OpenOutside(const std::string& url);

private:
    std::string m_pageName;
    // When the latest addresses left for the browser, oldest first.
    std::deque<std::chrono::system_clock::time_point> m_opened;
};
