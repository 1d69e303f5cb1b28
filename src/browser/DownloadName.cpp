#include "DownloadName.h"

#include "../platform/Translation.h"

namespace {

constexpr std::size_t kLongestName = 255;  // bytes, as most file systems allow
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

}  // namespace

std::string SafeDownloadName(std::string_view suggested) {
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
    name = CutBetweenCharacters(std::move(name), kLongestName);
    // TRANSLATORS: the name a file is saved under when the page suggests none that can be used.
    return name.empty() ? platform::Tr("download") : name;
}

std::optional<std::string> UnusedDownloadPath(const std::string& folder, const std::string& name,
                                              const std::function<bool(const std::string&)>& taken) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!taken(prefix + name)) {
        return prefix + name;
    }
    // The number goes before the extension, so the file still opens with its program.
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= kLongestExtension;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    for (int number = 1; number <= kMostNumbered; ++number) {
        const std::string suffix = " (" + std::to_string(number) + ")" + extension;
        const std::string candidate = prefix + CutBetweenCharacters(stem, kLongestName - suffix.size()) + suffix;
        if (!taken(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}
