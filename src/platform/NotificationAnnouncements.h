#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace platform {

// What a page's script said of each notification it made, in order, before the engine shows
// it: the picture's address, which the engine itself is never given (it would fetch and
// decode the picture on the page's own thread). Bounded: a notification the engine refused
// is announced and never shown.
class NotificationAnnouncements {
public:
    struct Announcement {
        std::string title;
        std::string body;
        std::string tag;
        std::string icon;  // an absolute address, empty for none
    };

    explicit NotificationAnnouncements(std::size_t most) : m_most(most) {}

    void Add(Announcement announcement);
    // The picture of the notification the engine shows now: that of the oldest announcement
    // of the same title, body and tag, taken out with the older ones that no notification
    // followed. Empty when none matches: it came past the script.
    std::string TakeIcon(const std::string& title, const std::string& body, const std::string& tag);

private:
    std::size_t m_most;
    std::deque<Announcement> m_announced;
};

}  // namespace platform
