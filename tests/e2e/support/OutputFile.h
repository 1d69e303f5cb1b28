#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What a program of the test's writes to a file as it runs (a helper's report lines, a
// stand-in's calls, the client's output, a server's log), read while it grows: the one way
// the harness reads such a file. A file not there yet reads as empty; a line counts once
// its line break is written, so a line half written is never taken for a whole one.
class OutputFile {
public:
    explicit OutputFile(std::filesystem::path path) : m_path(std::move(path)) {}

    const std::filesystem::path& Path() const { return m_path; }
    // All of it so far, a last line still being written included.
    std::string Text() const;
    // Its complete lines so far.
    std::vector<std::string> Lines() const;
    // Its complete lines so far, each split into its tab-separated fields.
    std::vector<std::vector<std::string>> Records() const;
    // Polls until a complete line passes the check; the first that does.
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& check,
                                           std::chrono::milliseconds timeout) const;
    // The same for a line that is exactly this one.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout) const;

private:
    std::filesystem::path m_path;
};

// The parts of a line between separators; an empty last part is left out, as none.
std::vector<std::string> SplitFields(const std::string& line, char separator);

}  // namespace e2e
