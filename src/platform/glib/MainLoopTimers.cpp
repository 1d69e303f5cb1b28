/*
 * Each delayed piece of work becomes a timeout source owned by the returned handle, so freeing the
 * handle removes the source before it fires.
 */
#include "MainLoopTimers.h"

#include "ScopedSource.h"

namespace platform {

namespace {

class SourcePending final : public Timers::Pending {
public:
    ScopedSource source;
};

}  // namespace

std::unique_ptr<Timers::Pending> MainLoopTimers::After(std::chrono::milliseconds delay, std::function<void()> work) {
    auto pending = std::make_unique<SourcePending>();
    pending->source.RunAfter(delay, std::move(work));
    return pending;
}

}  // namespace platform
