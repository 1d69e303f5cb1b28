/*
 * Issues a random token for each drag's files and gives those files to the first request that
 * names that token alone; a successful claim or a revoke clears both.
 */
#include "DropHandover.h"

#include <cstdio>
#include <random>

namespace platform {

std::string DropHandover::Begin(std::vector<DroppedFile> files) {
    // 128 random bits: a page cannot guess the token of a drag it is shown.
    std::random_device random;
    std::string token = kTokenPrefix;
    for (int word = 0; word < 4; ++word) {
        char hex[9];
        // Each word adds 8 hex digits, so the token is the prefix followed by 32 hex digits.
        std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(random()));
        token += hex;
    }
    m_token = token;
    m_files = std::move(files);
    return token;
}

std::optional<std::vector<DroppedFile>> DropHandover::Claim(const std::vector<std::string>& acceptedTypes) {
    // Returns nothing when no files are pending, when the request lists more than one type, or
    // when the single type is any other text.
    if (!m_files || acceptedTypes.size() != 1 || acceptedTypes.front() != m_token) {
        return std::nullopt;
    }
    std::optional<std::vector<DroppedFile>> files = std::move(m_files);
    // The files are moved out before Revoke, so a second identical request finds nothing.
    Revoke();
    return files;
}

void DropHandover::Revoke() {
    m_token.clear();
    m_files.reset();
}

bool DropHandover::NamesAToken(const std::vector<std::string>& acceptedTypes) {
    for (const std::string& type : acceptedTypes) {
        // rfind at position 0 acts as a prefix test.
        if (type.rfind(kTokenPrefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
