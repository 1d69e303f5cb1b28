#pragma once

#include <glib.h>

#include <optional>

namespace platform::gtk {

// The nested main loops that modal runs are: a window runs one and ends it, the user
// interface keeps them stacked, the innermost on top.
class ModalLoops {
public:
    struct ModalRun {
        GMainLoop* loop = nullptr;
        int result = 0;
        bool ended = false;
    };
    // Runs a nested loop until End(run) or a quit request; returns the run's result, nothing
    // when a quit request ended it.
    virtual std::optional<int> RunNestedLoop(ModalRun& run) = 0;
    virtual void End(ModalRun& run, int result) = 0;

protected:
    ~ModalLoops() = default;
};

}  // namespace platform::gtk
