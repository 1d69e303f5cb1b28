#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DroppedFiles.h"

namespace platform {

// The files a view hands its top document for the drag from another program that is over it.
// The page's script asks the web engine for them as for files the player chose (the engine's
// file request), and the engine then reads them as the page reads them. Only the request that
// carries the drag's token as its one accepted type gets them, and only once: the token is
// random, known to the client and its script in the top document alone, never a path. A new
// drag, another document in the view or the view's end revokes it.
class DropHandover {
public:
    // Every token starts so; a request that names one never opens the player's file chooser.
    static constexpr const char* kTokenPrefix = "application/x-varnholt-drop-";

    // The files of a new drag, and the token that takes them; an earlier token is revoked.
    std::string Begin(std::vector<DroppedFile> files);
    // The files, taken out, for a request accepting exactly these types; nullopt when it does
    // not carry the drag's token alone, or the files were taken already.
    std::optional<std::vector<DroppedFile>> Claim(const std::vector<std::string>& acceptedTypes);
    void Revoke();
    bool Pending() const { return m_files.has_value(); }

    // Whether a request names a token of this kind among its types, valid or not.
    static bool NamesAToken(const std::vector<std::string>& acceptedTypes);

private:
    std::string m_token;
    std::optional<std::vector<DroppedFile>> m_files;
};

}  // namespace platform
