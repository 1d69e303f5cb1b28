/*
 * Keeps a bounded queue of announcements and, for each notification shown, takes the icon of the
 * oldest matching one.
 */
#include "NotificationAnnouncements.h"

#include <algorithm>
#include <utility>

namespace platform {

void NotificationAnnouncements::Add(Announcement announcement) {
    // When the queue is full, the oldest announcement is dropped to make room.
    if (m_announced.size() >= m_most) {
        m_announced.pop_front();
    }
    m_announced.push_back(std::move(announcement));
}

std::string NotificationAnnouncements::TakeIcon(const std::string& title, const std::string& body,
                                                const std::string& tag) {
    const auto found = std::find_if(m_announced.begin(), m_announced.end(), [&](const Announcement& announced) {
        return announced.title == title && announced.body == body && announced.tag == tag;
    });
    if (found == m_announced.end()) {
        return {};
    }
    std::string icon = std::move(found->icon);
    // The icon is moved out first; then everything up to and including the match goes, the older
    // ones never having been shown.
    m_announced.erase(m_announced.begin(), found + 1);
    return icon;
}

}  // namespace platform
