/*
 * Writes a fetched file under its partial name and moves it into place; unless that move
 * succeeded, a file this made is removed when this goes.
 */
#include "PartialFile.h"

namespace platform::gtk {

PartialFile::PartialFile(const std::string& path) : m_file(AdoptObject(g_file_new_for_path(path.c_str()))) {}

PartialFile::~PartialFile() {
    if (m_created && !m_kept) {
        // Dropping the stream first lets it close before the file is deleted.
        m_output.reset();
        g_file_delete(m_file.get(), nullptr, nullptr);
    }
}

bool PartialFile::Create(GCancellable* cancellable) {
    // Creating fails when a file has the name already, so m_created stays false and that file is
    // left alone.
    m_output = AdoptObject(G_OUTPUT_STREAM(g_file_create(m_file.get(), G_FILE_CREATE_NONE, cancellable, nullptr)));
    m_created = m_output != nullptr;
    return m_created;
}

bool PartialFile::Write(const std::string& bytes, GCancellable* cancellable) {
    // Counts the bytes before writing, so a failed write is counted too.
    m_written += bytes.size();
    return bytes.empty() || g_output_stream_write_all(m_output.get(), bytes.data(), bytes.size(), nullptr, cancellable, nullptr);
}

bool PartialFile::Close(GCancellable* cancellable) { return g_output_stream_close(m_output.get(), cancellable, nullptr); }

bool PartialFile::MoveTo(const std::string& destination, GCancellable* cancellable) {
    const GObjectPtr<GFile> target = AdoptObject(g_file_new_for_path(destination.c_str()));
    // GIO's move of a local file looks for one in the way first; a rename alone would replace it.
    m_kept = g_file_move(m_file.get(), target.get(), G_FILE_COPY_NOFOLLOW_SYMLINKS, cancellable, nullptr, nullptr, nullptr);
    return m_kept;
}

}  // namespace platform::gtk
