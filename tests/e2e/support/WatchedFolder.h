#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// A folder tree that a test must never touch (a desktop's home, its settings and data
// folders): every opening, reading, writing, creation or removal in it, of a file or of a
// folder (a listing opens it), is noted by inotify from the moment the object exists. Folders
// made in it later are not watched themselves; their making is noted.
class WatchedFolder {
public:
    explicit WatchedFolder(std::filesystem::path root);
    ~WatchedFolder();
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;

    // "path: what", one an event, oldest first.
    std::vector<std::string> Touches() const;

private:
    void Read();

    std::filesystem::path m_root;
    int m_inotify = -1;
    int m_stop[2] = {-1, -1};
    std::map<int, std::filesystem::path> m_folders;  // by watch descriptor
    mutable std::mutex m_mutex;
    std::vector<std::string> m_touches;
    std::thread m_thread;
};

}  // namespace e2e
