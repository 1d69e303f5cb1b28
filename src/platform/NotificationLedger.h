#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The notifications a page has shown on the desktop, oldest first: which desktop notification
// stands for which of the page's, and what each carries for its owner. Bounded, because a
// desktop that keeps its notifications for ever never says they closed: once `most` are kept,
// the oldest is pushed out, for the owner to take back from the desktop and the page.
//
// A page that shows a notification with the tag of one it has (a score that changes) has the
// old one closed just before the new one is shown, in the same turn of the main loop: the
// old one's desktop notification then waits for the turn's end, so that the new one takes
// its place on the desktop instead of a close and a new one.
template <typename Payload>
class NotificationLedger {
public:
    struct Entry {
        std::uint64_t page = 0;      // the page's notification
        std::string tag;             // empty: none
        std::uint32_t desktop = 0;   // the desktop's id once it answered, 0 before
        std::uint32_t replaces = 0;  // the desktop notification it takes the place of, 0 for none
        Payload payload{};
    };

    explicit NotificationLedger(std::size_t most) : m_most(most) {}

    // A notification the page shows. It replaces the desktop notification of a same-tag one
    // let go in this turn. The oldest, when it pushed one out.
    std::optional<Entry> Add(std::uint64_t page, std::string tag, Payload payload) {
        Entry entry{page, tag, 0, TakeLetGo(tag), std::move(payload)};
        std::optional<Entry> pushedOut;
        if (m_entries.size() >= m_most) {
            pushedOut = std::move(m_entries.front());
            m_entries.pop_front();
        }
        m_entries.push_back(std::move(entry));
        return pushedOut;
    }

    Entry* Find(std::uint64_t page) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& entry) { return entry.page == page; });
        return found != m_entries.end() ? &*found : nullptr;
    }

    Entry* FindOnDesktop(std::uint32_t desktop) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
            return desktop != 0 && entry.desktop == desktop;
        });
        return found != m_entries.end() ? &*found : nullptr;
    }

    // The desktop showed the page's notification under this id. False when the page has let
    // it go meanwhile: the owner takes it back from the desktop.
    bool Answered(std::uint64_t page, std::uint32_t desktop) {
        Entry* entry = Find(page);
        if (entry == nullptr) {
            return false;
        }
        entry->desktop = desktop;
        return true;
    }

    // The page let its notification go (closed it, left, or gave its tag to another). Its
    // desktop notification is taken back at the turn's end unless a same-tag one takes it.
    std::optional<Entry> LetGo(std::uint64_t page) {
        std::optional<Entry> entry = Remove([&](const Entry& kept) { return kept.page == page; });
        if (entry && entry->desktop != 0) {
            m_letGo.emplace_back(entry->tag, entry->desktop);
        }
        return entry;
    }

    // The desktop closed it (the player dismissed or clicked it, or it expired).
    std::optional<Entry> ClosedOnDesktop(std::uint32_t desktop) {
        return Remove([&](const Entry& kept) { return desktop != 0 && kept.desktop == desktop; });
    }

    // The turn is over: the desktop notifications let go in it that no new one took, to be
    // taken back.
    std::vector<std::uint32_t> EndTurn() {
        std::vector<std::uint32_t> closing;
        for (const auto& [tag, desktop] : std::exchange(m_letGo, {})) {
            closing.push_back(desktop);
        }
        return closing;
    }

    // The notifications the desktop has not shown yet, for a page that goes: what the desktop
    // shows of them later is taken back.
    std::vector<Entry> TakeUnanswered() {
        std::vector<Entry> unanswered;
        while (std::optional<Entry> entry = Remove([](const Entry& kept) { return kept.desktop == 0; })) {
            unanswered.push_back(std::move(*entry));
        }
        return unanswered;
    }

    // Everything kept, for an owner that goes.
    std::deque<Entry> TakeAll() { return std::exchange(m_entries, {}); }

    std::size_t Size() const { return m_entries.size(); }

private:
    template <typename Match>
    std::optional<Entry> Remove(Match match) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), match);
        if (found == m_entries.end()) {
            return std::nullopt;
        }
        std::optional<Entry> entry = std::move(*found);
        m_entries.erase(found);
        return entry;
    }

    std::uint32_t TakeLetGo(const std::string& tag) {
        if (tag.empty()) {
            return 0;
        }
        const auto found = std::find_if(m_letGo.begin(), m_letGo.end(),
                                        [&](const auto& letGo) { return letGo.first == tag; });
        if (found == m_letGo.end()) {
            return 0;
        }
        const std::uint32_t desktop = found->second;
        m_letGo.erase(found);
        return desktop;
    }

    std::size_t m_most;
    std::deque<Entry> m_entries;
    // Tag and desktop id of what the page let go in this turn.
    std::vector<std::pair<std::string, std::uint32_t>> m_letGo;
};

}  // namespace platform
