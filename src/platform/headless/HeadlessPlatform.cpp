/*
 * Stands in for every platform service from memory in tests. Resources are images kept in one list
 * and handed out as tagged index strings, which Decode reads back into copies. Spawns, fetches,
 * timers and web-data clears are only recorded: nothing queued runs by itself. The test releases
 * fetches with SendFetches and FinishFetches, and timers with RunTimers; held clears run only when
 * the test calls what heldWebDataClears keeps.
 */
#include "HeadlessPlatform.h"

#include <algorithm>
#include <string>

namespace platform::headless {

namespace {
const std::string kImageTag = "headless-image:";
}

HeadlessPlatform::HeadlessPlatform() = default;
HeadlessPlatform::~HeadlessPlatform() = default;

// Registering the same id and kind again points the index at the new image. The earlier image
// stays in m_images under its old number.
void HeadlessPlatform::AddResource(int id, ResourceKind kind, Image image) {
    m_resourceIndex[{id, kind}] = static_cast<int>(m_images.size());
    m_images.push_back(std::move(image));
}

void HeadlessPlatform::AddDoubleResolutionResource(int id, ResourceKind kind, Image image) {
    m_doubleResolutionIndex[{id, kind}] = static_cast<int>(m_images.size());
    m_images.push_back(std::move(image));
}

namespace {
// Both index maps number into the one image list, so a number never stands for two images. For
// example, an entry with number 3 yields the bytes of "headless-image:3"; an unregistered id or
// kind yields nullopt.
std::optional<std::vector<std::uint8_t>> BytesNaming(const std::map<std::pair<int, ResourceKind>, int>& index, int id,
                                                     ResourceKind kind) {
    const auto found = index.find({id, kind});
    if (found == index.end()) {
        return std::nullopt;
    }
    const std::string name = kImageTag + std::to_string(found->second);
    return std::vector<std::uint8_t>(name.begin(), name.end());
}
}  // namespace

std::optional<std::vector<std::uint8_t>> HeadlessPlatform::Find(int id, ResourceKind kind) {
    return BytesNaming(m_resourceIndex, id, kind);
}

std::optional<std::vector<std::uint8_t>> HeadlessPlatform::FindDoubleResolution(int id, ResourceKind kind) {
    return BytesNaming(m_doubleResolutionIndex, id, kind);
}

std::unique_ptr<Image> HeadlessPlatform::Decode(const std::vector<std::uint8_t>& bytes) {
    const std::string name(bytes.begin(), bytes.end());
    // rfind at position 0 is a prefix test, so bytes that do not start with the tag decode to
    // nothing.
    if (name.rfind(kImageTag, 0) != 0) {
        return nullptr;
    }
    const std::size_t index = std::stoul(name.substr(kImageTag.size()));
    // A number past the end of the list gives nullptr; otherwise the caller gets its own copy of
    // the registered image.
    return index < m_images.size() ? std::make_unique<Image>(m_images[index]) : nullptr;
}

void HeadlessPlatform::ClearFetchedContent(std::function<void()> onDone) {
    // Every clear is counted, whether it finishes now or is held.
    ++webDataClears;
    if (holdWebDataClears) {
        heldWebDataClears.push_back(std::move(onDone));
    } else if (onDone) {
        onDone();
    }
}

bool HeadlessPlatform::Spawn(const std::string& path, const std::vector<std::string>& argv) {
    spawns.push_back({path, argv});
    m_ui.EventLog().push_back("spawn");
    if (onSpawn) {
        onSpawn(spawns.back());
    }
    // The call is recorded and onSpawn is told even when the answer is failure, so a test can see
    // attempts at unstartable paths.
    return spawnSucceeds && !unstartablePaths.contains(path);
}

void HeadlessPlatform::FetchAsync(const std::string& address, const std::string& userAgent,
                                  std::chrono::milliseconds timeout,
                                  std::function<void()> onSent, std::function<void(const FetchOutcome&)> onFinished) {
    // The request only waits here; neither callback runs until the test sends or finishes the
    // fetches.
    fetches.push_back({address, userAgent, timeout, std::move(onSent), std::move(onFinished)});
}

void HeadlessPlatform::SendFetches() {
    for (FetchRecord& fetch : fetches) {
        // std::exchange empties onSent, so calling SendFetches again does not send a request
        // twice.
        if (auto callback = std::exchange(fetch.onSent, nullptr)) {
            callback();
        }
    }
}

void HeadlessPlatform::FinishFetches(const FetchOutcome& outcome) {
    for (FetchRecord& fetch : fetches) {
        if (fetch.onFinished) {
            // The callback is taken out before it runs, so each request finishes once. The record
            // itself stays in fetches for the test to read.
            auto callback = std::move(fetch.onFinished);
            fetch.onFinished = nullptr;
            callback(outcome);
        }
    }
}

namespace {

// Destroying the handle only marks the work cancelled. The shared Waiting keeps the flag alive
// whether the handle or the timer list goes first.
class WaitingHandle final : public Timers::Pending {
public:
    explicit WaitingHandle(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    ~WaitingHandle() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};

}  // namespace

std::unique_ptr<Timers::Pending> HeadlessPlatform::After(std::chrono::milliseconds delay, std::function<void()> work) {
    timerDelays.push_back(delay);
    auto waiting = std::make_shared<Waiting>(Waiting{std::move(work), false});
    m_timers.push_back(waiting);
    return std::make_unique<WaitingHandle>([waiting] { waiting->cancelled = true; });
}

std::size_t HeadlessPlatform::RunTimers() {
    std::size_t ran = 0;
    // The loop runs until the list is empty, so work that arms more timers has those run in the
    // same call, after what was already waiting.
    while (!m_timers.empty()) {
        const std::shared_ptr<Waiting> next = m_timers.front();
        // The entry leaves the list before its work runs, so a timer armed by that work lands
        // behind the remaining ones.
        m_timers.erase(m_timers.begin());
        if (!next->cancelled) {
            next->cancelled = true;
            next->work();
            ++ran;
        }
    }
    return ran;
}

std::size_t HeadlessPlatform::WaitingTimers() const {
    // Cancelled entries stay in the list until RunTimers drops them, so they are skipped here
    // rather than counted.
    return static_cast<std::size_t>(std::count_if(m_timers.begin(), m_timers.end(),
                                                  [](const auto& waiting) { return !waiting->cancelled; }));
}

}  // namespace platform::headless
