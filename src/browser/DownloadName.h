#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A file name a server or a page suggested, made safe to create in the player's folder: its
// last path part only, no leading dots (no hidden file, no ".."), no control characters, at
// most `longestName` bytes, cut between characters with its extension kept; "下载" when
// nothing is left.
std::string SafeDownloadName(std::string_view suggested, std::size_t longestName);

// A path in the folder for the name that nothing takes yet: "a.zip", else "a (1).zip",
// "a (2).zip", … (each at most `longestName` bytes, cut as above); nullopt when even the
// hundredth is taken. A download never overwrites.
std::optional<std::string> UnusedDownloadPath(const std::string& folder, const std::string& name,
                                              std::size_t longestName,
                                              const std::function<bool(const std::string&)>& taken);
