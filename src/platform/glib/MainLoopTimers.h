#pragma once

#include "../Services.h"

namespace platform {

// Work for later as sources of GLib's main loop, each removed with its handle.
class MainLoopTimers final : public Timers {
public:
    std::unique_ptr<Pending> After(std::chrono::milliseconds delay, std::function<void()> work) override;
};

}  // namespace platform
