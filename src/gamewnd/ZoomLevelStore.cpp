/*
 * Parses, caps and writes the zoom levels file. Load reads the file, parses it and keeps the
 * newest kMostOrigins levels. Remember edits the list in memory and arms a timer whose callback
 * calls Write; Keep and the destructor write at once if that timer is still armed. Write replaces
 * the whole file with Text's rendering of the list.
 */
#include "ZoomLevelStore.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "../app/ClientLog.h"
#include "../platform/FileAccess.h"
#include "../platform/Platform.h"
#include "../platform/TextForLog.h"
#include "ZoomSteps.h"

namespace {

// A player meets a few games; the oldest changes go first beyond these.
constexpr std::size_t kMostOrigins = 100;
constexpr std::size_t kMostFileBytes = 64 * 1024;
constexpr std::size_t kLoggedLineCharacters = 80;

bool IsOrigin(const std::string& text) {
    const std::size_t separator = text.find("://");
    return separator != std::string::npos && separator > 0 &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// A whole number of percent, digits only.
std::optional<int> PercentOf(const std::string& text) {
    // At most three digits, so stoi cannot overflow; "050" reads as 50, while "-5", "5.0" and
    // "1000" are refused.
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::stoi(text);
}

}  // namespace

ZoomLevelStore::Parsed ZoomLevelStore::Parse(const std::string& text) {
    Parsed parsed;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a newline ends at the text's end; start then passes the size and the
        // loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Split at the last "=", so an origin that itself holds "=" still parses.
        const std::size_t equals = line.rfind('=');
        const std::string origin = equals != std::string::npos ? line.substr(0, equals) : std::string();
        const std::optional<int> percent =
            equals != std::string::npos ? PercentOf(line.substr(equals + 1)) : std::nullopt;
        if (!IsOrigin(origin) || !percent || *percent < kSmallestZoomPercent || *percent > kLargestZoomPercent) {
            // Every bad line is counted, but only the first is kept for the log.
            if (parsed.ignored++ == 0) {
                parsed.firstIgnored = line;
            }
            continue;
        }
        // Dropping the earlier entry makes the later line win and places the origin where its
        // latest line stands.
        std::erase_if(parsed.levels, [&](const Level& level) { return level.first == origin; });
        parsed.levels.emplace_back(origin, *percent);
    }
    return parsed;
}

ZoomLevelStore::ZoomLevelStore(std::string path) : m_path(std::move(path)) {}

ZoomLevelStore::~ZoomLevelStore() { Keep(); }

void ZoomLevelStore::Keep() {
    // Writes only while a delayed write is armed. Clearing m_write first means a second Keep, or
    // the destructor after Keep, writes nothing.
    if (std::exchange(m_write, nullptr)) {
        Write();
    }
}

void ZoomLevelStore::Load() {
    // Cleared first, so a missing path, a missing file or a failed read leaves every origin at the
    // default.
    m_levels.clear();
    platform::FileAccess& files = platform::Current().Files();
    if (m_path.empty() || !files.Exists(m_path)) {
        return;
    }
    const std::optional<std::string> text = files.ReadRegularFile(m_path, kMostFileBytes);
    if (!text) {
        LogWarning("the stored zoom levels could not be read, every game shows at 100 %: " + platform::TextForLog(m_path));
        return;
    }
    Parsed parsed = Parse(*text);
    if (parsed.ignored > 0) {
        LogWarning("ignored " + std::to_string(parsed.ignored) + " stored zoom level(s) of " + platform::TextForLog(m_path) +
                   " that are unreadable or out of range, the first: \"" +
                   platform::TextForLog(parsed.firstIgnored, kLoggedLineCharacters) + "\"");
    }
    // The oldest levels go: with 130 levels read, the first 30 are erased and the newest 100 are
    // kept.
    if (parsed.levels.size() > kMostOrigins) {
        parsed.levels.erase(parsed.levels.begin(), parsed.levels.end() - kMostOrigins);
    }
    m_levels = std::move(parsed.levels);
}

int ZoomLevelStore::PercentFor(const std::string& origin) const {
    const auto found = std::find_if(m_levels.begin(), m_levels.end(), [&](const Level& level) { return level.first == origin; });
    return found != m_levels.end() ? found->second : kDefaultZoomPercent;
}

void ZoomLevelStore::Remember(const std::string& origin, int percent) {
    // An unchanged level arms no write. Neither does 100 % for an origin with no line, because
    // PercentFor already answers 100 for it.
    if (origin.empty() || PercentFor(origin) == percent) {
        return;
    }
    std::erase_if(m_levels, [&](const Level& level) { return level.first == origin; });
    if (percent != kDefaultZoomPercent) {
        m_levels.emplace_back(origin, percent);
    }
    // Each call adds at most one level, so dropping the single oldest one restores the cap.
    if (m_levels.size() > kMostOrigins) {
        m_levels.erase(m_levels.begin());
    }
    if (m_path.empty()) {
        return;
    }
    // Armed anew at each step: written once they rest.
    m_write = platform::Current().Later().After(kRest, [this] {
        m_write.reset();
        Write();
    });
}

void ZoomLevelStore::Write() {
    // Only the first failed write of this store is logged.
    if (platform::Current().Files().ReplaceFile(m_path, Text()) != platform::ReplaceOutcome::Replaced &&
        !std::exchange(m_writeFailureLogged, true)) {
        LogWarning("the zoom levels could not be stored; they hold until the client ends: " + platform::TextForLog(m_path));
    }
}

std::string ZoomLevelStore::Text() const {
    std::string text = "# The player's page zoom of each game, in percent.\n";
    for (const auto& [origin, percent] : m_levels) {
        text += origin + "=" + std::to_string(percent) + "\n";
    }
    return text;
}
