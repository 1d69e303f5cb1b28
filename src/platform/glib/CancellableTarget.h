#pragma once

#include <gio/gio.h>

#include <memory>

#include "GObjectPtr.h"

namespace platform {

// The object an asynchronous call's callback reports to, reached only while the call is still
// wanted: once its cancellable is cancelled (the object has gone, or is done with the call)
// the callback leaves it alone, whatever result the call came back with.
//
//     call_async(..., cancellable, callback, CancellableTarget<Owner>::New(this, cancellable));
//     callback: if (Owner* owner = CancellableTarget<Owner>::Take(data)) owner->...;
template <typename Target>
class CancellableTarget {
public:
    static gpointer New(Target* target, GCancellable* cancellable) {
        return new CancellableTarget{target, GObjectPtr<GCancellable>(G_CANCELLABLE(g_object_ref(cancellable)))};
    }
    // Frees what New made; the target, or null when the call is no longer wanted.
    static Target* Take(gpointer data) {
        const std::unique_ptr<CancellableTarget> pending(static_cast<CancellableTarget*>(data));
        return g_cancellable_is_cancelled(pending->m_cancellable.get()) ? nullptr : pending->m_target;
    }

private:
    CancellableTarget(Target* target, GObjectPtr<GCancellable> cancellable)
        : m_target(target), m_cancellable(std::move(cancellable)) {}

    Target* m_target;
    GObjectPtr<GCancellable> m_cancellable;
};

}  // namespace platform
