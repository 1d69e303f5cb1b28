#pragma once

#include <functional>
#include <list>

#include "ScopedSource.h"

namespace platform {

// Runs work once the current event is over (from idle), each piece once, in the order posted.
// What has not run yet never runs once the poster is cancelled or goes: its window is gone.
class IdlePoster {
public:
    IdlePoster() = default;
    IdlePoster(const IdlePoster&) = delete;
    IdlePoster& operator=(const IdlePoster&) = delete;

    void Post(std::function<void()> work);
    void CancelAll() { m_pending.clear(); }

private:
    // A list: a source stays where it is while others come and go.
    std::list<ScopedSource> m_pending;
};

}  // namespace platform
