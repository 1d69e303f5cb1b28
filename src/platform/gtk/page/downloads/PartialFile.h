#pragma once

#include <gio/gio.h>

#include <string>

#include "../../../glib/GObjectPtr.h"

namespace platform::gtk {

// A file being written under its partial name beside its place, moved there only once whole
// and never over a file that took the name meanwhile; whatever else becomes of it, it is
// removed when this goes. Blocking: for a worker thread.
class PartialFile {
public:
    explicit PartialFile(const std::string& path);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // Makes it, never over anything.
    bool Create(GCancellable* cancellable);
    bool Write(const std::string& bytes, GCancellable* cancellable);
    bool Close(GCancellable* cancellable);
    // Into its place; false (and it stays to be removed) when a file has the name.
    bool MoveTo(const std::string& destination, GCancellable* cancellable);
    guint64 Written() const { return m_written; }

private:
    GObjectPtr<GFile> m_file;
    GObjectPtr<GOutputStream> m_output;
    bool m_created = false;
    bool m_kept = false;
    guint64 m_written = 0;
};

}  // namespace platform::gtk
