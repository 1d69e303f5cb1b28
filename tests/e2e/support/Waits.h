#pragma once
// Waiting for a condition, never for a fixed time: the harness's waits poll at a steady pace
// until what they look for holds, and give up at a limit that separates a fault from a slow,
// loaded machine by a wide margin.

#include <chrono>
#include <functional>
#include <optional>

namespace e2e {

inline constexpr std::chrono::milliseconds kPollingPace{100};

// Polls the condition until it holds or the time is up; true when it held. The condition is
// asked once more at the limit, so a zero timeout asks once.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = kPollingPace);

// Polls until `find` finds something, or the time is up; what it found last.
template <class Found>
std::optional<Found> WaitFor(const std::function<std::optional<Found>()>& find, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds interval = kPollingPace) {
    std::optional<Found> found;
    WaitUntil(
        [&] {
            found = find();
            return found.has_value();
        },
        timeout, interval);
    return found;
}

}  // namespace e2e
