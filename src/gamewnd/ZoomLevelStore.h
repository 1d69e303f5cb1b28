#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The player's page zoom for each game origin, in a file of the client's own state beside
// state.ini (never a settings file): it holds across the close's restart and later starts.
// One "origin=percent" line each, the latest change last; 100 % is kept as no line.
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

    // Without a path (no home) the levels last as long as the process.
    explicit ZoomLevelStore(std::string path);

    // Reads the file; what it holds that is unusable, or the file itself if it cannot be
    // read, is ignored with one line in the log.
    void Load();
    int PercentFor(const std::string& origin) const;
    // Keeps the origin's level and writes the file anew.
    void Remember(const std::string& origin, int percent);

private:
    std::string Text() const;

    std::string m_path;
    std::vector<Level> m_levels;
    bool m_writeFailureLogged = false;
};
