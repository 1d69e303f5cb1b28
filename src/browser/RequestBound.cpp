/*
 * Sliding window: grant times are kept oldest first, dropped once a stretch old, and counted
 * against m_most.
 */
#include "RequestBound.h"

#include "../platform/Platform.h"

bool RequestBound::TryTake() {
    const auto now = platform::Current().Time().Now();
    // An entry exactly m_stretch old is dropped: with (1, 30 s), taking at 0 s refuses at 29 s and
    // grants at 30 s.
    while (!m_taken.empty() && now - m_taken.front() >= m_stretch) {
        m_taken.pop_front();
    }
    if (static_cast<int>(m_taken.size()) >= m_most) {
        return false;
    }
    m_taken.push_back(now);
    return true;
}
