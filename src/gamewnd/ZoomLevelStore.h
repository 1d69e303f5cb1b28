#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../platform/Services.h"

// The player's page zoom for each game origin, in a file of the client's own state beside
// state.ini (never a settings file): it holds across the close's restart and later starts.
// One "origin=percent" line each, the latest change last; 100 % is kept as no line. The file is
// written once the player's steps have come to rest (a storm of wheel notches writes it once),
// and at once when asked or when the store goes, so that no step is lost at the client's end.
class ZoomLevelStore {
public:
    using Level = std::pair<std::string, int>;  // origin, percent
    struct Parsed {
        std::vector<Level> levels;
        std::size_t ignored = 0;   // lines that hold no usable level
        std::string firstIgnored;  // the first of them, for the log
    };
    // Blank lines and "#" comments are skipped; a line with no origin, no whole number of
    // percent or a level outside 25 to 500 % is ignored; a later line of an origin wins.
    static Parsed Parse(const std::string& text);

    // How long the steps must rest before the file is written.
    static constexpr std::chrono::milliseconds kRest{500};

    // Without a path (no home) the levels last as long as the process.
    explicit ZoomLevelStore(std::string path);
    // Writes what is not written yet.
    ~ZoomLevelStore();
    ZoomLevelStore(const ZoomLevelStore&) = delete;
    ZoomLevelStore& operator=(const ZoomLevelStore&) = delete;

    // Reads the file; what it holds that is unusable, or the file itself if it cannot be
    // read, is ignored with one line in the log.
    void Load();
    int PercentFor(const std::string& origin) const;
    // Keeps the origin's level; the file follows once the steps rest.
    void Remember(const std::string& origin, int percent);
    // Writes now what is not written yet (the client is about to start again).
    void Keep();

private:
    std::string Text() const;
    void Write();

    std::string m_path;
    std::vector<Level> m_levels;
    bool m_writeFailureLogged = false;
    std::unique_ptr<platform::Timers::Pending> m_write;
};
