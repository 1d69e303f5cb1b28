/*
 * Remembers addresses with their gestures in a bounded deque: Add appends and evicts from the
 * front, and Take searches from the back so that the newest match wins and is removed.
 */
#include "RecentAddresses.h"

namespace platform {

void RecentAddresses::Add(std::string address, UserGesture gesture) {
    m_entries.emplace_back(std::move(address), gesture);
    while (m_entries.size() > m_most) {
        m_entries.pop_front();
    }
}

std::optional<UserGesture> RecentAddresses::Take(const std::string& address) {
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        if (entry->first == address) {
            const UserGesture gesture = entry->second;
            // base() of a reverse iterator points one past its element, so std::next(entry).base()
            // is the forward iterator of the entry itself.
            m_entries.erase(std::next(entry).base());
            return gesture;
        }
    }
    return std::nullopt;
}

}  // namespace platform
