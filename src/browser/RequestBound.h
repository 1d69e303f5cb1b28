#pragma once

#include <chrono>
#include <deque>

// At most a number of a page's requests in any stretch of time, by the platform's clock: a page
// that asks in a loop gets a few, not one for every turn.
class RequestBound {
public:
    RequestBound(int most, std::chrono::seconds stretch) : m_most(most), m_stretch(stretch) {}

    // True, and counted, when one more fits now.
    bool TryTake();

private:
    int m_most;
    std::chrono::seconds m_stretch;
    // When the latest requests were let through, oldest first.
    std::deque<std::chrono::system_clock::time_point> m_taken;
};
