#pragma once

#include <glib.h>

#include <functional>
#include <vector>

namespace platform {

// Runs work once the current event is over (from idle). What has not run yet never runs
// once the poster is cancelled or goes: its window is gone.
class IdlePoster {
public:
    IdlePoster() = default;
    ~IdlePoster() { CancelAll(); }
    IdlePoster(const IdlePoster&) = delete;
    IdlePoster& operator=(const IdlePoster&) = delete;

    void Post(std::function<void()> work);
    void CancelAll();

private:
    std::vector<guint> m_pending;
};

}  // namespace platform
