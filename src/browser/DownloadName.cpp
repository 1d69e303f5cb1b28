#include "DownloadName.h"

#include "../platform/Translation.h"

namespace {

constexpr std::size_t kLongestExtension = 16;  // a longer tail after a dot is part of the name
constexpr int kMostNumbered = 100;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cut to at most `bytes`, never inside a character.
std::string CutBetweenCharacters(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    std::size_t end = bytes;
    while (end > 0 && IsContinuationByte(text[end])) {
        --end;
    }
    text.resize(end);
    return text;
}

// A name as what comes before its extension and the extension with its dot; a file opens
// with its program by the extension, so a number or a cut goes before it.
struct NameParts {
    std::string stem;
    std::string extension;
};

NameParts SplitExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > kLongestExtension) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

// The stem cut so that it and the tail after it (a number, the extension) take at most
// `longest` bytes.
std::string Fit(const std::string& stem, const std::string& tail, std::size_t longest) {
    if (tail.size() >= longest) {
        return CutBetweenCharacters(stem + tail, longest);
    }
    return CutBetweenCharacters(stem, longest - tail.size()) + tail;
}

}  // namespace

std::string SafeDownloadName(std::string_view suggested, std::size_t longestName) {
    // Either separator: a name made for another system still must not climb out of the folder.
    const std::size_t lastSeparator = suggested.find_last_of("/\\");
    if (lastSeparator != std::string_view::npos) {
        suggested.remove_prefix(lastSeparator + 1);
    }
    std::string name;
    for (const char c : suggested) {
        const auto byte = static_cast<unsigned char>(c);
        name += byte < 0x20 || byte == 0x7F ? '_' : c;
    }
    const std::size_t firstKept = name.find_first_not_of(". ");
    name = firstKept == std::string::npos ? std::string() : name.substr(firstKept);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();
    }
    if (name.size() > longestName) {
        const NameParts parts = SplitExtension(name);
        name = Fit(parts.stem, parts.extension, longestName);
    }
    // TRANSLATORS: the name a file is saved under when the page suggests none that can be used.
    return name.empty() ? platform::Tr("download") : name;
}

std::optional<std::string> UnusedDownloadPath(const std::string& folder, const std::string& name,
                                              std::size_t longestName,
                                              const std::function<bool(const std::string&)>& taken) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!taken(prefix + name)) {
        return prefix + name;
    }
    const NameParts parts = SplitExtension(name);
    for (int number = 1; number <= kMostNumbered; ++number) {
        const std::string candidate = prefix + Fit(parts.stem, " (" + std::to_string(number) + ")" + parts.extension, longestName);
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}
