#pragma once

#include <webkit2/webkit2.h>

#include "../WebView.h"

namespace platform::gtk {

// What the engine's failure of a download says of its cause. For the destination it passes on
// only the file system's message, so a cause is read from the system's words for it.
DownloadOutcome OutcomeOfFailure(const GError* error);

// Whether a download the engine finished has fewer bytes than its server announced: the
// engine takes a connection that closed early for the file's end. Decoded (gzip), a file has
// another length than the one announced, and nothing can be told.
bool CameShort(WebKitDownload* download);

}  // namespace platform::gtk
