#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// One file of /proc/PID/ (stat, cmdline, environ, task/TID/comm), read without exceptions,
// and the listings of /proc: the harness's one way into /proc. Any process may end between a
// listing of /proc and the reading of its files, or between the opening of a file and its
// reading: the kernel then answers ENOENT, ESRCH ("No such process": stat, cmdline) or
// nothing at all (environ). A reader gets no text then, and goes on to the next process; a
// stream would throw from the middle of a search (libstdc++'s filebuf does, when read fails,
// whatever the stream's exception mask), and so would a directory iterator's step.
class ProcessFile {
public:
    // The processes there are now, and the threads of one (none once it has gone).
    static std::vector<pid_t> Processes();
    static std::vector<pid_t> Threads(pid_t pid);
    // Where a link of the process points (exe, cwd); empty when it is gone.
    static std::filesystem::path Link(pid_t pid, const std::string& name);

    // nullopt when the process or the file is gone (or cannot be opened).
    static std::optional<ProcessFile> Open(pid_t pid, const std::string& name);
    // Opens and reads at once: what the process's file holds, nullopt when it is gone.
    static std::optional<std::string> Read(pid_t pid, const std::string& name);

    ~ProcessFile();
    ProcessFile(ProcessFile&& other) noexcept;
    ProcessFile& operator=(ProcessFile&& other) noexcept;
    ProcessFile(const ProcessFile&) = delete;
    ProcessFile& operator=(const ProcessFile&) = delete;

    // The rest of the file (all of it, the first time); nullopt when reading failed (the
    // process has ended).
    std::optional<std::string> ReadAll();

private:
    explicit ProcessFile(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
};

}  // namespace e2e
