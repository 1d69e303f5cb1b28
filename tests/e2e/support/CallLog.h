#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The calls recorded by the stand-in program (e2e-call-recorder): one line per call,
// each a JSON array of the argument strings, argv[0] first. Control characters are
// escaped, so arguments with newlines or odd bytes survive intact. A line may go on with
// a tab and a JSON array of the descriptors the program found open when it started;
// lines without it (older recorders) still read as calls.
class CallLog {
public:
    using Call = std::vector<std::string>;
    struct Record {
        Call call;
        std::optional<std::vector<int>> openDescriptors;
        bool operator==(const Record&) const = default;
    };

    explicit CallLog(std::filesystem::path file) : m_file(std::move(file)) {}

    const std::filesystem::path& File() const { return m_file; }
    // All complete calls so far; an absent file means none.
    std::vector<Call> Calls() const;
    std::vector<Record> Records() const;
    // The environment of the latest call, by name; empty when there was none.
    std::map<std::string, std::string> LatestEnvironment() const;
    // True once at least `count` calls are there.
    bool WaitFor(std::size_t count, std::chrono::milliseconds timeout) const;

    // One recorded line, in the recorder's format.
    static std::string Encode(const Call& call);
    static std::string EncodeRecord(const Record& record);
    static std::optional<Call> Decode(std::string_view line);
    static std::optional<Record> DecodeRecord(std::string_view line);

private:
    std::filesystem::path m_file;
};

}  // namespace e2e
