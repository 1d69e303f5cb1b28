#include "IdlePoster.h"

#include <algorithm>
#include <utility>

namespace platform {

void IdlePoster::Post(std::function<void()> work) {
    struct Posted {
        IdlePoster* poster;
        std::function<void()> work;
        guint source;
    };
    auto* posted = new Posted{this, std::move(work), 0};
    const guint source = g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer data) -> gboolean {
            auto* p = static_cast<Posted*>(data);
            std::erase(p->poster->m_pending, p->source);
            p->work();
            return G_SOURCE_REMOVE;
        },
        posted, +[](gpointer data) { delete static_cast<Posted*>(data); });
    posted->source = source;
    m_pending.push_back(source);
}

void IdlePoster::CancelAll() {
    for (guint source : std::exchange(m_pending, {})) {
        g_source_remove(source);
    }
}

}  // namespace platform
