/*
 * Classifies a WebKit download failure and detects downloads that ended early. OutcomeOfFailure
 * maps network errors to BrokenOff. It matches the system's error wording in a destination error's
 * message to get NoSpace or NotWritable, and everything else is Failed. CameShort compares the
 * bytes received with the announced Content-Length.
 */
#include "DownloadFailure.h"

#include <locale.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

namespace platform::gtk {

namespace {

// Whether the message holds the system's words for one of these errors: in the player's
// language, or untranslated, as a process of the engine's that set no locale writes them.
bool Says(const char* message, std::initializer_list<int> errors) {
    // Built once for the process; if newlocale fails, only the translated wording is searched.
    static const locale_t untranslated = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string text = message != nullptr ? message : "";
    for (const int error : errors) {
        if (text.find(g_strerror(error)) != std::string::npos) {
            return true;
        }
        if (untranslated != static_cast<locale_t>(nullptr) && text.find(strerror_l(error, untranslated)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

DownloadOutcome OutcomeOfFailure(const GError* error) {
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK)) {
        return DownloadOutcome::BrokenOff;
    }
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
        // Space is checked before permissions, so a message that names both counts as NoSpace.
        if (Says(error->message, {ENOSPC, EDQUOT})) {
            return DownloadOutcome::NoSpace;
        }
        if (Says(error->message, {EACCES, EPERM, EROFS})) {
            return DownloadOutcome::NotWritable;
        }
    }
    return DownloadOutcome::Failed;
}

bool CameShort(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (response == nullptr) {
        return false;
    }
    const guint64 announced = webkit_uri_response_get_content_length(response);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* coding = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
    // Without an announced length, or with a coding other than identity, no verdict is possible.
    // For example, 1000 bytes announced for a gzip body and 900 received after decoding may still
    // be the whole file.
    if (announced == 0 || (coding != nullptr && g_ascii_strcasecmp(coding, "identity") != 0)) {
        return false;
    }
    return webkit_download_get_received_data_length(download) < announced;
}

}  // namespace platform::gtk
