#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "../../../WebView.h"

namespace platform::gtk {

// The folder a file was being written into, as it is now.
struct FolderState {
    bool readOnly = false;             // its file system is mounted read-only
    bool writable = true;              // this user may make files in it
    std::optional<guint64> freeBytes;  // what its file system has left for this user, when it says
};

// The folder's state as GIO reads it; nothing when it cannot be read (it is gone).
std::optional<FolderState> ReadFolderState(const std::string& folder);

// Why a file of this many bytes could not be written into a folder in this state.
DownloadOutcome OutcomeForFolder(const FolderState& folder, guint64 fileBytes);

// Why the engine's download failed: the connection broke off, or the folder it was writing
// into refused it. The engine passes on only the file system's message for a failure to
// write, so the folder itself is asked. `fileBytes`: as many as the file is known to take.
DownloadOutcome OutcomeOfFailure(const GError* error, const std::string& destination, guint64 fileBytes);

// As many bytes as the file is known to take: the length its server announced, or what came
// before it failed, whichever is more.
guint64 KnownFileBytes(WebKitDownload* download);

// Whether a download the engine finished has fewer bytes than its server announced: the
// engine takes a connection that closed early for the file's end. Decoded (gzip), a file has
// another length than the one announced, and nothing can be told.
bool CameShort(WebKitDownload* download);

}  // namespace platform::gtk
