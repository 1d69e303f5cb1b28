/*
 * Starts child processes with posix_spawn, each leading its own process group, and ends them
 * group-wide; Run builds on that to collect a program's output through two pipes. Spawn sets the
 * child's streams, directory and signal state. Poll and Wait reap the leader and cache its status.
 * Terminate signals the group and then reaps its stragglers, which come to this process because
 * the first Spawn makes it a subreaper. Free functions parse /proc (through ProcessFile) into
 * process entries, argument and environment lists and thread names, and ProcessGuard ends one
 * process that lies outside those groups.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "ProcessFile.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow each string's buffer, so the strings must outlive the vector. The const_cast
// only fits posix_spawn's char* const[] parameters, and the trailing nullptr ends the list as exec
// expects.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Splits a waitpid status. A child that called exit(3) gives exited true, code 3, signal 0; one
// killed by SIGKILL gives exited false, code 0, signal 9.
ExitStatus Decode(int raw) {
    ExitStatus status;
    status.exited = WIFEXITED(raw);
    status.code = status.exited ? WEXITSTATUS(raw) : 0;
    status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return status;
}

}  // namespace

// For a signal such as 15 the text is "signal 15 (", then strsignal's description, then ")".
std::string ExitStatus::Describe() const {
    if (exited) return "exit code " + std::to_string(code);
    return std::string("signal ") + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
}

std::filesystem::path ChildProcess::FindProgram(const std::string& name) {
    // A name with a slash is returned unchanged, without checking that it exists.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing entry be examined, and the loop ends once start passes the end. With
    // PATH "/a::/b" the candidates are /a/name and /b/name, because end > start skips the empty
    // entry; the first executable candidate wins.
    while (start <= directories.size()) {
        const size_t end = std::min(directories.find(':', start), directories.size());
        const std::filesystem::path candidate = std::filesystem::path(directories.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

ChildProcess::ChildProcess(Options options) { Spawn(options, nullptr); }

ChildProcess::~ChildProcess() { Terminate(); }

void ChildProcess::Spawn(const Options& options, const CapturedOutput* captured) {
    // Checked before argv.front() is read below.
    if (options.argv.empty()) throw std::runtime_error("no program given");
    // Orphans of our children (a client's helpers, whatever it started on its own) come
    // to this process instead of init, so Terminate can reap them rather than leave
    // zombies that still count as members of the group.
    static std::once_flag adoptOrphans;
    // call_once sets the subreaper flag once for the whole test process, on the first spawn.
    std::call_once(adoptOrphans, [] { ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); });
    const std::filesystem::path program = FindProgram(options.argv.front());
    if (program.empty()) throw std::runtime_error("program not found in PATH: " + options.argv.front());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);

    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile.string();
    // File actions run in the child in the order they were added. The streams are therefore opened
    // before the chdir below, and a relative output or error path resolves against this process's
    // working directory.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (captured != nullptr) {
        // The captured descriptors are pipe write ends opened with O_CLOEXEC. The dup2 copies at 1
        // and 2 lack that flag, and the originals close at exec.
        posix_spawn_file_actions_adddup2(&actions, captured->standardOutput, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, captured->standardError, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (options.errorFile.empty()) {
            // Makes stderr share stdout's open file, so both streams append to the same log.
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorFile.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0644);
        }
    }
    // dup2 onto itself clears close-on-exec: the one descriptor the child may keep.
    if (options.inheritedFd >= 0) posix_spawn_file_actions_adddup2(&actions, options.inheritedFd, options.inheritedFd);
    if (!options.workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    }

    // Own process group; default signal dispositions and an empty mask, whatever the
    // test runner has set up.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    // SETPGROUP with group 0 makes the child's group id equal its pid, which is why Terminate can
    // address the whole group as -m_pid. SETSIGDEF over the full set returns every signal the
    // runner ignores to its default.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);

    std::vector<std::string> argv = options.argv;
    const std::vector<std::string> environment = options.environment.Entries();
    const auto argvPointers = CStrings(argv);
    const auto environmentPointers = CStrings(environment);
    // posix_spawn reports failure through its return value, not errno, hence strerror(error).
    const int error =
        ::posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argvPointers.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        // Reset so that Terminate, and the destructor of an object whose Spawn failed (as the one
        // inside Run), do nothing.
        m_pid = -1;
        throw std::runtime_error("cannot start " + program.string() + ": " + std::strerror(error));
    }
}

std::optional<ExitStatus> ChildProcess::Poll() const {
    // The status is cached in the mutable member because a reaped pid cannot be waited for again.
    // With no pid, or when waitpid fails or finds the leader still running, the result is nullopt.
    if (m_status || m_pid <= 0) return m_status;
    int raw = 0;
    const pid_t done = ::waitpid(m_pid, &raw, WNOHANG);
    if (done == m_pid) m_status = Decode(raw);
    return m_status;
}

std::optional<ExitStatus> ChildProcess::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Polls every 20 ms, so it may return up to about one interval after the deadline; a zero
    // timeout polls once.
    for (;;) {
        if (auto status = Poll()) return status;
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void ChildProcess::Terminate(std::chrono::milliseconds grace) {
    if (m_pid <= 0) return;
    // When the leader was already reaped, the method goes straight to its leftover group members.
    if (!Poll()) {
        ::kill(-m_pid, SIGTERM);
        if (!Wait(grace)) {
            ::kill(-m_pid, SIGKILL);
            Wait(std::chrono::seconds(5));
        }
    }
    // Helpers the leader left behind in its group; reap those that came to us.
    ::kill(-m_pid, SIGKILL);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < deadline) {
        int ignored = 0;
        // Reaps any child in the leader's group, including orphans adopted through the subreaper
        // flag. A reap loops again at once, 0 means such children still run so it sleeps, and a
        // negative result (none left) ends the loop; at most two seconds are spent.
        const pid_t reaped = ::waitpid(-m_pid, &ignored, WNOHANG);
        if (reaped < 0) break;  // none of the group is our child any more
        if (reaped == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CommandResult ChildProcess::Run(const std::vector<std::string>& argv, const Environment& environment,
                                std::chrono::milliseconds timeout) {
    int outputPipe[2];
    int errorPipe[2];
    // O_CLOEXEC keeps this process's ends of the pipes out of the child; only the dup2 copies onto
    // its stdout and stderr survive exec.
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        ::close(outputPipe[0]);
        ::close(outputPipe[1]);
        throw std::runtime_error("pipe2 failed");
    }
    ChildProcess child;
    try {
        Options options;
        options.argv = argv;
        options.environment = environment;
        const CapturedOutput captured{outputPipe[1], errorPipe[1]};
        child.Spawn(options, &captured);
    } catch (...) {
        // If Spawn throws, nothing else owns the four descriptors.
        for (const int fd : {outputPipe[0], outputPipe[1], errorPipe[0], errorPipe[1]}) ::close(fd);
        throw;
    }
    ::close(outputPipe[1]);
    ::close(errorPipe[1]);

    // The write ends closed just above matter: while this process held them, read would never see
    // end of file and the loop would run to the deadline.
    CommandResult result;
    // Both streams are read as they come: a child blocked on a full pipe never ends.
    pollfd streams[2] = {{outputPipe[0], POLLIN, 0}, {errorPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    const auto deadline = Clock::now() + timeout;
    char buffer[4096];
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        // A timeout returns 0 and an interrupted poll returns -1; both loop so that the remaining
        // time is checked again.
        const int ready = ::poll(streams, 2, static_cast<int>(left.count()));
        if (ready <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (streams[i].fd < 0 || streams[i].revents == 0) continue;
            // POLLHUP also sets revents, so a hung-up stream comes here too, where read returns 0
            // and the stream is closed.
            const ssize_t n = ::read(streams[i].fd, buffer, sizeof(buffer));
            // An interrupted read skips this stream for one round; the next poll reports it again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(streams[i].fd);
                streams[i].fd = -1;  // poll skips negative descriptors
                continue;
            }
            texts[i]->append(buffer, static_cast<size_t>(n));
        }
    }
    for (const pollfd& stream : streams) {
        if (stream.fd >= 0) ::close(stream.fd);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The leader gets whatever time the output left, never less than zero. If it has not exited by
    // then it is terminated with 200 ms of grace, and status stays nullopt.
    result.status = child.Wait(std::max(left, std::chrono::milliseconds(0)));
    if (!result.status) child.Terminate(std::chrono::milliseconds(200));
    return result;
}

std::vector<ProcessEntry> ListProcesses() {
    std::vector<ProcessEntry> processes;
    for (const pid_t pid : ProcessFile::Processes()) {
        // Gone since the listing: not a process any more.
        const std::string stat = ProcessFile::Read(pid, "stat").value_or("");
        // "PID (COMM) STATE PPID ...": the name may hold anything, even ") ", so it ends
        // at the last parenthesis.
        const size_t open = stat.find('(');
        const size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        ProcessEntry process;
        process.pid = pid;
        process.name = stat.substr(open + 1, close - open - 1);
        int parent = 0;
        int group = 0;
        // The fields after the name are state, parent pid and group. For example, "1234 (my) app)
        // S 1 1234 ..." gives name "my) app", state 'S', parent 1 and group 1234.
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &process.state, &parent, &group) != 3) continue;
        process.parent = static_cast<pid_t>(parent);
        process.group = static_cast<pid_t>(group);
        processes.push_back(std::move(process));
    }
    return processes;
}

// A breadth-first walk over one snapshot of /proc. parents is the queue and grows while it is
// indexed, so each generation follows the one before; root itself is never listed.
std::vector<ProcessEntry> Descendants(pid_t root) {
    const std::vector<ProcessEntry> all = ListProcesses();
    std::vector<ProcessEntry> found;
    std::vector<pid_t> parents{root};
    for (size_t next = 0; next < parents.size(); ++next) {
        for (const ProcessEntry& process : all) {
            if (process.parent == parents[next] && process.pid != root) {
                found.push_back(process);
                parents.push_back(process.pid);
            }
        }
    }
    return found;
}

namespace {

// The strings of a /proc file that holds them one after another, each ended by a NUL.
std::vector<std::string> NulSeparated(pid_t pid, const std::string& file) {
    // A missing file gives an empty list. "a\0b\0" gives {"a", "b"} because the final NUL adds no
    // empty string, while "a\0\0b" gives {"a", "", "b"}.
    const std::string raw = ProcessFile::Read(pid, file).value_or("");
    std::vector<std::string> strings;
    size_t start = 0;
    while (start < raw.size()) {
        const size_t end = std::min(raw.find('\0', start), raw.size());
        strings.push_back(raw.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

}  // namespace

std::vector<std::string> ProcessArguments(pid_t pid) { return NulSeparated(pid, "cmdline"); }

std::vector<std::string> ProcessEnvironment(pid_t pid) { return NulSeparated(pid, "environ"); }

std::filesystem::path ProcessExecutable(pid_t pid) { return ProcessFile::Link(pid, "exe"); }

std::vector<std::string> ProcessThreadNames(pid_t pid) {
    std::vector<std::string> names;
    for (const pid_t thread : ProcessFile::Threads(pid)) {
        // comm ends with a newline, which is cut below; a name with no newline is kept whole.
        const auto name = ProcessFile::Read(pid, "task/" + std::to_string(thread) + "/comm");
        // Ended since the listing: no thread any more.
        if (name && !name->empty()) names.push_back(name->substr(0, name->find('\n')));
    }
    return names;
}

void ProcessGuard::End(std::chrono::milliseconds grace) {
    if (m_pid <= 0) return;
    // Cleared before anything else, so the destructor after an explicit End does nothing.
    const pid_t pid = std::exchange(m_pid, -1);
    // Checked before any signal. For a process already gone getpgid fails, and only the pid itself
    // is signalled.
    const bool leader = ::getpgid(pid) == pid;
    const auto signal = [&](int number) {
        if (leader) ::kill(-pid, number);
        ::kill(pid, number);
    };
    // Gone once it is neither running nor a zombie of ours.
    const auto gone = [&] {
        int ignored = 0;
        const pid_t reaped = ::waitpid(pid, &ignored, WNOHANG);
        // waitpid reaps the process when it is this process's child, for instance an adopted
        // orphan. When it is not (negative result), kill with signal 0 probes whether it still
        // exists, so a zombie of another parent counts as present until that parent reaps it.
        return reaped == pid || (reaped < 0 && ::kill(pid, 0) != 0);
    };
    signal(SIGTERM);
    auto deadline = Clock::now() + grace;
    while (!gone() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // SIGKILL follows whether or not SIGTERM ended the process, and the last wait gives up after
    // five seconds.
    signal(SIGKILL);
    deadline = Clock::now() + std::chrono::seconds(5);
    while (!gone() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace e2e
