#pragma once

#include <glib.h>

// A main context of the test's own, the thread's default while this lives: the sources the
// code under test attaches run only when the test iterates it.
class ThreadDefaultContext {
public:
    ThreadDefaultContext() : m_context(g_main_context_new()) { g_main_context_push_thread_default(m_context); }
    ~ThreadDefaultContext() {
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    ThreadDefaultContext(const ThreadDefaultContext&) = delete;
    ThreadDefaultContext& operator=(const ThreadDefaultContext&) = delete;

    GMainContext* Get() const { return m_context; }
    // What is ready now, without waiting for anything.
    void RunReady() {
        while (g_main_context_iteration(m_context, FALSE)) {
        }
    }

private:
    GMainContext* m_context;
};
