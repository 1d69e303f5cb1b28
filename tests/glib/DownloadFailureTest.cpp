/*
 * Checks how a failed download's outcome is chosen. OutcomeForFolder judges from a folder's
 * read-only and writable flags, its free bytes and the file's length. OutcomeOfFailure judges from
 * the engine's error plus a folder read through ReadFolderState in a real temporary directory.
 */
#include "platform/gtk/page/downloads/DownloadFailure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::DownloadOutcome;
using namespace platform::gtk;

constexpr guint64 kMiB = 1024 * 1024;

// One row: a folder state, the file's length (0 when unknown) and the outcome expected.
struct FolderCase {
    const char* name;
    FolderState folder;
    guint64 fileBytes;
    DownloadOutcome outcome;
};

TEST(DownloadFailure, TheFoldersStateSaysWhyAFileCouldNotBeWritten) {
    // Not writable wins over any room. The rows at 6 MiB and at 6 MiB less one byte, for a 5 MiB
    // file, pin a spare of 1 MiB: free space of at least the file plus that spare counts as room.
    // A file of unknown length still needs the spare. Unknown free space is a plain failure. The
    // largest file must not wrap the file-plus-spare sum into a small number.
    const FolderCase cases[] = {
        {"read-only, with room", {.readOnly = true, .writable = true, .freeBytes = 100 * kMiB}, 10, DownloadOutcome::NotWritable},
        {"not the user's to write", {.readOnly = false, .writable = false, .freeBytes = 100 * kMiB}, 10, DownloadOutcome::NotWritable},
        {"read-only and full", {.readOnly = true, .writable = false, .freeBytes = 0}, 10, DownloadOutcome::NotWritable},
        {"less left than the file", {.freeBytes = 64 * 1024}, kMiB, DownloadOutcome::NoSpace},
        {"the file but no spare", {.freeBytes = 5 * kMiB}, 5 * kMiB, DownloadOutcome::NoSpace},
        {"nearly full, a file of unknown length", {.freeBytes = 4096}, 0, DownloadOutcome::NoSpace},
        {"room for the file and more", {.freeBytes = 8 * kMiB}, 5 * kMiB, DownloadOutcome::Failed},
        {"the file and exactly the spare", {.freeBytes = 6 * kMiB}, 5 * kMiB, DownloadOutcome::Failed},
        {"a byte short of the spare", {.freeBytes = 6 * kMiB - 1}, 5 * kMiB, DownloadOutcome::NoSpace},
        {"free space unknown", {}, 5 * kMiB, DownloadOutcome::Failed},
        {"a file as long as can be", {.freeBytes = G_MAXUINT64 - 1}, G_MAXUINT64, DownloadOutcome::NoSpace},
    };
    for (const FolderCase& c : cases) {
        EXPECT_EQ(OutcomeForFolder(c.folder, c.fileBytes), c.outcome) << c.name;
    }
}

// The engine's errors as they come, with the folder asked through GIO: a real folder of the
// test's own, and one that is gone.
TEST(DownloadFailure, TheEnginesFailureIsToldByItsKindAndTheFolderAsItIs) {
    // g_mkdtemp rewrites the Xs in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/varnholt-download-failure.XXXXXX";
    ASSERT_NE(g_mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    const std::string file = (folder / "a.bin").string();
    const std::string inGoneFolder = (folder / "gone" / "a.bin").string();

    const std::optional<FolderState> state = ReadFolderState(folder.string());
    ASSERT_TRUE(state.has_value());
    EXPECT_FALSE(state->readOnly);
    EXPECT_TRUE(state->writable);
    ASSERT_TRUE(state->freeBytes.has_value());
    // One byte more than the disk has free, so a destination error on this folder reads as no
    // space.
    const guint64 moreThanTheDisk = *state->freeBytes + 1;
    // A folder that does not exist has no state.
    EXPECT_FALSE(ReadFolderState((folder / "gone").string()).has_value());

    GError* network = g_error_new_literal(WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, "reset");
    GError* destination = g_error_new_literal(WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION, "whatever");
    GError* other = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "whatever");
    // A network error is BrokenOff whatever the folder. A destination error depends on the folder.
    // A folder that is gone, an empty destination or an error from another domain are plain
    // failures.
    struct {
        const char* name;
        const GError* error;
        std::string destination;
        guint64 fileBytes;
        DownloadOutcome outcome;
    } const cases[] = {
        {"network", network, file, moreThanTheDisk, DownloadOutcome::BrokenOff},
        {"a folder without room", destination, file, moreThanTheDisk, DownloadOutcome::NoSpace},
        {"a folder with room", destination, file, 10, DownloadOutcome::Failed},
        {"a folder that is gone", destination, inGoneFolder, moreThanTheDisk, DownloadOutcome::Failed},
        {"before a destination was set", destination, "", moreThanTheDisk, DownloadOutcome::Failed},
        {"another error", other, file, moreThanTheDisk, DownloadOutcome::Failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutcomeOfFailure(c.error, c.destination, c.fileBytes), c.outcome) << c.name;
    }
    // Freed only after the loop, since the cases hold raw pointers to these errors.
    g_error_free(network);
    g_error_free(destination);
    g_error_free(other);
    std::filesystem::remove_all(folder);
}

}  // namespace
