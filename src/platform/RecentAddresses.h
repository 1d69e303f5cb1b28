#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "WebView.h"

namespace platform {

// A few addresses a view noted as it went, with the gesture behind each, newest last. What
// it noted may never come back to be taken (a frame's load reports nothing), so only the
// latest `most` are kept and the oldest go.
class RecentAddresses {
public:
    explicit RecentAddresses(std::size_t most) : m_most(most) {}

    void Add(std::string address, UserGesture gesture = UserGesture::Absent);
    // The newest entry of the address, taken out; nullopt when there is none.
    std::optional<UserGesture> Take(const std::string& address);
    void Clear() { m_entries.clear(); }
    std::size_t Size() const { return m_entries.size(); }

private:
    std::size_t m_most;
    std::deque<std::pair<std::string, UserGesture>> m_entries;
};

}  // namespace platform
