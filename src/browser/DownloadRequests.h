#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "../platform/UserInterface.h"
#include "../platform/WebView.h"
#include "../platform/Window.h"
#include "NewWindowRequests.h"
#include "RequestBound.h"

// What becomes of the files a page sends: the player is asked first (name, size, server), and
// a file is saved only to a new name in the player's download folder. A page that sends files
// by itself gets one question in a while, which declines unless the player means otherwise;
// one that the player clicks, a few at a time, as new windows do. One question at a time: what
// comes while the player is asked is dropped. What became of a saved file is told, and why it
// failed when that is known.
class DownloadRequests {
public:
    static constexpr std::chrono::seconds kQuietTime{30};

    // `pageName` names the page in the log ("sign-in page", "game page").
    explicit DownloadRequests(std::string pageName) : m_pageName(std::move(pageName)) {}

    // The path to save the offered file at, or nothing when it is dropped or declined.
    std::optional<std::string> Offer(platform::Window* owner, const platform::DownloadOffer& offer);
    // Tells the player where the saved file is, or that it could not be saved.
    void Finished(platform::Window* owner, const std::string& path, platform::DownloadOutcome outcome);
    // The page was loaded anew: the first file it sends unasked is logged again.
    void PageLoaded() { m_droppedLogged = false; }

private:
    bool MayAsk(const platform::DownloadOffer& offer);
    // No folder can take the file: the player is told, and why when the backend knows.
    void TellNoFolder(platform::Window* owner, const platform::DownloadOffer& offer, const std::string& name,
                      platform::MessageBoxAnswering answering);

    std::string m_pageName;
    RequestBound m_unasked{1, kQuietTime};
    RequestBound m_clicked{NewWindowRequests::kMostAtOnce, NewWindowRequests::kWindow};
    bool m_asking = false;
    bool m_droppedLogged = false;
};
