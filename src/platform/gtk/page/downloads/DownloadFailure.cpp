/*
 * Tells why an engine download ended badly by asking the file system about the folder it was
 * writing into, and whether a finished one came short of its announced length. OutcomeOfFailure
 * sorts the engine's error: a network error is a file broken off, and a destination error sends
 * the folder's path to ReadFolderState, whose state OutcomeForFolder weighs against the bytes
 * KnownFileBytes gives. Whatever is not told apart this way is a plain failure.
 */
#include "DownloadFailure.h"

#include <gio/gio.h>

#include <algorithm>

#include "../../../glib/GObjectPtr.h"

namespace platform::gtk {

namespace {

// When a write fails the engine removes what it wrote, so the folder has about as much room
// again as when the file started: less than the file and this (its blocks, a little to
// spare) left means there is no space for it.
constexpr guint64 kSlackBytes = 1024 * 1024;

}  // namespace

std::optional<FolderState> ReadFolderState(const std::string& folder) {
    const GObjectPtr<GFile> file = AdoptObject(g_file_new_for_path(folder.c_str()));
    // Neither query passes an error out: a folder that is gone gives null for either, and then the
    // read gives nothing.
    const GObjectPtr<GFileInfo> access = AdoptObject(g_file_query_info(
        file.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_WRITE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    const GObjectPtr<GFileInfo> system = AdoptObject(g_file_query_filesystem_info(
        file.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE "," G_FILE_ATTRIBUTE_FILESYSTEM_READONLY, nullptr, nullptr));
    if (!access || !system) {
        return std::nullopt;
    }
    FolderState state;
    state.readOnly = g_file_info_get_attribute_boolean(system.get(), G_FILE_ATTRIBUTE_FILESYSTEM_READONLY);
    // An attribute GIO does not report leaves the struct's default: writable, and free room
    // unknown.
    if (g_file_info_has_attribute(access.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_WRITE)) {
        state.writable = g_file_info_get_attribute_boolean(access.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_WRITE);
    }
    if (g_file_info_has_attribute(system.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE)) {
        state.freeBytes = g_file_info_get_attribute_uint64(system.get(), G_FILE_ATTRIBUTE_FILESYSTEM_FREE);
    }
    return state;
}

DownloadOutcome OutcomeForFolder(const FolderState& folder, guint64 fileBytes) {
    // A folder that may not be written is so whatever room it has.
    if (folder.readOnly || !folder.writable) {
        return DownloadOutcome::NotWritable;
    }
    // Saturates instead of overflowing near the top of guint64. A 10 MiB file needs 11 MiB, so
    // with 5 MiB free the outcome is NoSpace.
    const guint64 needed = fileBytes > G_MAXUINT64 - kSlackBytes ? G_MAXUINT64 : fileBytes + kSlackBytes;
    // Unknown free room never gives NoSpace; it falls through to Failed.
    if (folder.freeBytes && *folder.freeBytes < needed) {
        return DownloadOutcome::NoSpace;
    }
    return DownloadOutcome::Failed;
}

DownloadOutcome OutcomeOfFailure(const GError* error, const std::string& destination, guint64 fileBytes) {
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK)) {
        return DownloadOutcome::BrokenOff;
    }
    // An empty destination means no place was decided yet, so there is no folder to ask.
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION) && !destination.empty()) {
        const GCharPtr folder(g_path_get_dirname(destination.c_str()));
        if (const std::optional<FolderState> state = ReadFolderState(folder.get())) {
            return OutcomeForFolder(*state, fileBytes);
        }
    }
    return DownloadOutcome::Failed;
}

guint64 KnownFileBytes(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    // An unannounced length is zero, so what came decides: announced 0 and 3000 received gives
    // 3000.
    const guint64 announced = response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
    return std::max(announced, webkit_download_get_received_data_length(download));
}

bool CameShort(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    if (response == nullptr) {
        return false;
    }
    const guint64 announced = webkit_uri_response_get_content_length(response);
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* coding = headers != nullptr ? soup_message_headers_get_one(headers, "Content-Encoding") : nullptr;
    // Zero announced leaves nothing to compare, and under a coding the announced length is the
    // coded one. Announced 1000 with no coding and 600 received gives true.
    if (announced == 0 || (coding != nullptr && g_ascii_strcasecmp(coding, "identity") != 0)) {
        return false;
    }
    return webkit_download_get_received_data_length(download) < announced;
}

}  // namespace platform::gtk
