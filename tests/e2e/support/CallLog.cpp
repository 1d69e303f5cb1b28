#include "CallLog.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "OutputFile.h"
#include "Waits.h"

namespace e2e {

std::string CallLog::Encode(const Call& call) {
    std::string line = "[";
    for (size_t i = 0; i < call.size(); ++i) {
        if (i > 0) line += ',';
        line += '"';
        for (const char c : call[i]) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                line += '\\';
                line += c;
            } else if (byte < 0x20 || byte == 0x7f) {
                std::array<char, 8> escaped{};
                std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
                line += escaped.data();
            } else {
                line += c;
            }
        }
        line += '"';
    }
    return line + "]";
}

namespace {

// The argument array at the start of the line; i ends just after its ']'.
std::optional<CallLog::Call> DecodeArguments(std::string_view line, size_t& i) {
    CallLog::Call call;
    // Parsing starts at the first character: the array must open the line, and no whitespace is
    // allowed anywhere inside it.
    i = 0;
    const auto at = [&](char c) { return i < line.size() && line[i] == c; };
    if (!at('[')) return std::nullopt;
    ++i;
    // "[]" decodes to an empty call.
    if (at(']')) {
        ++i;
        return call;
    }
    for (;;) {
        if (!at('"')) return std::nullopt;
        ++i;
        std::string argument;
        while (i < line.size() && line[i] != '"') {
            if (line[i] != '\\') {
                argument += line[i++];
                continue;
            }
            // A backslash as the last character is an incomplete escape.
            if (++i >= line.size()) return std::nullopt;
            const char escape = line[i++];
            switch (escape) {
                case '"': case '\\': case '/': argument += escape; break;
                case 'n': argument += '\n'; break;
                case 'r': argument += '\r'; break;
                case 't': argument += '\t'; break;
                case 'u': {
                    if (i + 4 > line.size()) return std::nullopt;
                    unsigned code = 0;
                    for (const char digit : line.substr(i, 4)) {
                        const int value = std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0'
                                          : (digit >= 'a' && digit <= 'f')                ? digit - 'a' + 10
                                          : (digit >= 'A' && digit <= 'F')                ? digit - 'A' + 10
                                                                                          : -1;
                        if (value < 0) return std::nullopt;
                        // For example "001f" builds 0, 0, 1, then 1*16+15 = 31.
                        code = code * 16 + static_cast<unsigned>(value);
                    }
                    // The recorder escapes single bytes only.
                    if (code > 0xff) return std::nullopt;
                    argument += static_cast<char>(code);
                    i += 4;
                    break;
                }
                default: return std::nullopt;
            }
        }
        // The scan stops at a quote or at the end of the line; if it ran out, the closing quote is
        // missing and the line fails.
        if (!at('"')) return std::nullopt;
        ++i;
        call.push_back(std::move(argument));
        if (at(',')) {
            ++i;
            continue;
        }
        // Only ',' or ']' may follow an argument, so "[\"a\" ]" fails.
        if (!at(']')) return std::nullopt;
        ++i;
        return call;
    }
}

// A JSON array of small non-negative numbers that makes up all of the text.
std::optional<std::vector<int>> DecodeNumbers(std::string_view text) {
    // For example "[3,10]" gives {3, 10} and "[]" gives an empty list; "[1,]" fails on the empty
    // part after the comma.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::vector<int> numbers;
    if (text.empty()) return numbers;
    for (;;) {
        const size_t comma = text.find(',');
        const std::string_view digits = text.substr(0, comma);
        // Nine digits at most keep the value below 10^9, so it fits an int; signs and spaces fail
        // the digit test below.
        if (digits.empty() || digits.size() > 9) return std::nullopt;
        int value = 0;
        for (const char digit : digits) {
            if (!std::isdigit(static_cast<unsigned char>(digit))) return std::nullopt;
            value = value * 10 + (digit - '0');
        }
        numbers.push_back(value);
        if (comma == std::string_view::npos) return numbers;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string CallLog::EncodeRecord(const Record& record) {
    std::string line = Encode(record.call);
    // Without descriptors the line is the bare array, the older form that DecodeRecord still
    // accepts.
    if (record.openDescriptors) {
        line += "\t[";
        for (size_t i = 0; i < record.openDescriptors->size(); ++i) {
            if (i > 0) line += ',';
            line += std::to_string((*record.openDescriptors)[i]);
        }
        line += ']';
    }
    return line;
}

std::optional<CallLog::Record> CallLog::DecodeRecord(std::string_view line) {
    size_t i = 0;
    auto call = DecodeArguments(line, i);
    if (!call) return std::nullopt;
    if (i == line.size()) return Record{std::move(*call), std::nullopt};
    // Anything after the array other than a tab makes the whole line invalid.
    if (line[i] != '\t') return std::nullopt;
    // Everything after the tab must be the number array, with nothing trailing.
    auto descriptors = DecodeNumbers(line.substr(i + 1));
    if (!descriptors) return std::nullopt;
    return Record{std::move(*call), std::move(descriptors)};
}

std::optional<CallLog::Call> CallLog::Decode(std::string_view line) {
    auto record = DecodeRecord(line);
    if (!record) return std::nullopt;
    return std::move(record->call);
}

std::vector<CallLog::Record> CallLog::Records() const {
    std::vector<Record> records;
    // A call still being written has no line break yet: it counts once complete.
    for (const std::string& line : OutputFile(m_file).Lines()) {
        // A line that does not decode is skipped, not reported.
        if (auto record = DecodeRecord(line)) records.push_back(std::move(*record));
    }
    return records;
}

std::vector<CallLog::Call> CallLog::Calls() const {
    std::vector<Call> calls;
    for (Record& record : Records()) calls.push_back(std::move(record.call));
    return calls;
}

std::map<std::string, std::string> CallLog::LatestEnvironment() const {
    std::map<std::string, std::string> environment;
    // The recorder writes "<exe>.calls" and "<exe>.environ", so replacing the extension maps one
    // to the other; lines without '=' are skipped, only the first '=' splits, and a repeated name
    // keeps its last value.
    for (const std::string& line : OutputFile(std::filesystem::path(m_file).replace_extension(".environ")).Lines()) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) environment[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return environment;
}

bool CallLog::WaitFor(std::size_t count, std::chrono::milliseconds timeout) const {
    // Each poll re-reads and decodes the whole file.
    return WaitUntil([&] { return Calls().size() >= count; }, timeout);
}

}  // namespace e2e
