#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <utility>

namespace platform {

// An idle or timeout source of the main loop, held by the object it works for: removed when
// that object goes (or cancels it, or arms it again), so its work never runs on something
// freed. One that runs once is forgotten before its work runs: the work may arm it again, or
// free its holder. Sources go to the thread's default main context (a test's own, when it
// pushed one; the global one otherwise).
class ScopedSource {
public:
    ScopedSource() = default;
    ~ScopedSource() { Cancel(); }
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;

    // Once the loop has nothing more urgent than this priority to do.
    void RunAtIdle(std::function<void()> work, int priority = G_PRIORITY_DEFAULT_IDLE) {
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, priority);
        Attach(source, Repeat::Once, std::move(work));
    }
    void RunAfter(std::chrono::milliseconds delay, std::function<void()> work, int priority = G_PRIORITY_DEFAULT) {
        GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
        g_source_set_priority(source, priority);
        Attach(source, Repeat::Once, std::move(work));
    }
    // Woken together with the system's other timers of whole seconds: for waits whose exact
    // length does not matter.
    void RunAfterSeconds(std::chrono::seconds delay, std::function<void()> work) {
        Attach(g_timeout_source_new_seconds(static_cast<guint>(delay.count())), Repeat::Once, std::move(work));
    }
    // Until cancelled.
    void RunEvery(std::chrono::milliseconds interval, std::function<void()> work) {
        Attach(g_timeout_source_new(static_cast<guint>(interval.count())), Repeat::Always, std::move(work));
    }

    bool IsPending() const { return m_source != nullptr; }
    void Cancel() {
        if (GSource* source = std::exchange(m_source, nullptr)) {
            g_source_destroy(source);
            g_source_unref(source);
        }
    }

private:
    enum class Repeat { Once, Always };
    struct Armed {
        ScopedSource* holder;
        Repeat repeat;
        std::function<void()> work;
    };

    void Attach(GSource* source, Repeat repeat, std::function<void()> work) {
        Cancel();
        g_source_set_callback(source, &Dispatch, new Armed{this, repeat, std::move(work)},
                              +[](gpointer armed) { delete static_cast<Armed*>(armed); });
        g_source_attach(source, g_main_context_get_thread_default());
        m_source = source;  // the reference g_*_source_new gave
    }

    // GLib keeps the Armed until the dispatch is over, whatever the work does to the holder.
    static gboolean Dispatch(gpointer data) {
        auto* armed = static_cast<Armed*>(data);
        if (armed->repeat == Repeat::Always) {
            armed->work();
            return G_SOURCE_CONTINUE;
        }
        g_source_unref(std::exchange(armed->holder->m_source, nullptr));
        armed->work();
        return G_SOURCE_REMOVE;
    }

    GSource* m_source = nullptr;
};

}  // namespace platform
