/*
 * Reads a growing output file afresh on every call: Text takes its bytes as they are, Lines keeps
 * only the text up to the last line break, Records splits those lines at tabs, and WaitForLine
 * polls Lines until a line passes.
 */
#include "OutputFile.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "Waits.h"

namespace e2e {

namespace {

// The pace at which a report line is looked for: helpers answer within milliseconds.
constexpr std::chrono::milliseconds kLinePace{50};

}  // namespace

std::string OutputFile::Text() const {
    std::ifstream in(m_path, std::ios::binary);
    // Not `text << in.rdbuf()`: an empty file sets the stream's failbit.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> OutputFile::Lines() const {
    const std::string text = Text();
    std::vector<std::string> lines;
    // Text after the last break is left out: "a\n\nb" gives "a" and "".
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::vector<std::vector<std::string>> OutputFile::Records() const {
    std::vector<std::vector<std::string>> records;
    for (const std::string& line : Lines()) records.push_back(SplitFields(line, '\t'));
    return records;
}

std::optional<std::string> OutputFile::WaitForLine(const std::function<bool(const std::string&)>& check,
                                                   std::chrono::milliseconds timeout) const {
    return WaitFor<std::string>(
        [&]() -> std::optional<std::string> {
            for (const std::string& line : Lines()) {
                // The first match in file order wins on each poll.
                if (check(line)) return line;
            }
            return std::nullopt;
        },
        timeout, kLinePace);
}

bool OutputFile::WaitForLine(const std::string& line, std::chrono::milliseconds timeout) const {
    return WaitForLine([&](const std::string& each) { return each == line; }, timeout).has_value();
}

std::vector<std::string> SplitFields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, separator)) fields.push_back(field);
    return fields;
}

}  // namespace e2e
