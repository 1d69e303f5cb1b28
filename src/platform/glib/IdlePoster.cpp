#include "IdlePoster.h"

#include <utility>

namespace platform {

void IdlePoster::Post(std::function<void()> work) {
    const auto posted = m_pending.emplace(m_pending.end());
    // The source is forgotten before its work runs, which may free the poster.
    posted->RunAtIdle([this, posted, work = std::move(work)] {
        m_pending.erase(posted);
        work();
    });
}

}  // namespace platform
