#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;

enum class ResourceKind { Png, Bitmap, Icon, SmallIcon };

// The application's icon among the resources: the windows' small icon, the window manager's
// icon and the tray's picture.
constexpr int kApplicationIconId = 7;

// Pictures compiled into the executable, by id.
class Resources {
public:
    virtual ~Resources() = default;
    virtual std::optional<std::vector<std::uint8_t>> Find(int id, ResourceKind kind) = 0;
    // The same picture at twice the size, only while a screen of device scale 2 or more
    // may show it; nullopt otherwise, or when there is none.
    virtual std::optional<std::vector<std::uint8_t>> FindDoubleResolution(int id, ResourceKind kind) = 0;
    // Decodes PNG bytes; nullptr when they are not a picture.
    virtual std::unique_ptr<Image> Decode(const std::vector<std::uint8_t>& bytes) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens an address with the user's default handler; failures are ignored.
    virtual void Open(const std::string& address) = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts a program with exactly this argument vector (argv[0] included), never through a
    // shell, and does not wait for it. False when it could not be started.
    virtual bool Spawn(const std::string& path, const std::vector<std::string>& argv) = 0;
};

// How a request ended; only the log looks at it.
struct FetchOutcome {
    enum class Kind { Answered, Failed, TimedOut };
    Kind kind = Kind::Failed;
    int status = 0;     // the HTTP status, when answered
    std::string error;  // what went wrong, when failed
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // One GET with the system's proxy settings; the answer's body is ignored. Both callbacks
    // run on the user-interface thread: onSent once the request has left (never, when it
    // could not be sent), onFinished once it has been answered, failed or timed out.
    virtual void FetchAsync(const std::string& address, const std::string& userAgent,
                            std::chrono::milliseconds timeout, std::function<void()> onSent,
                            std::function<void(const FetchOutcome&)> onFinished) = 0;
};

// The browsers' shared data (cookies, HTTP cache, storage).
class WebDataStore {
public:
    virtual ~WebDataStore() = default;
    // Removes what the engine fetched and kept (its disk and memory caches); cookies and what
    // pages stored themselves (a game's saves) stay. onDone runs on the user-interface thread
    // afterwards, also when there was nothing to remove or the removal failed.
    virtual void ClearFetchedContent(std::function<void()> onDone) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point Now() = 0;
};

// Work for later, on the user-interface thread.
class Timers {
public:
    // What is waiting: it never runs once this goes.
    class Pending {
    public:
        virtual ~Pending() = default;
    };

    virtual ~Timers() = default;
    // Runs the work once after the delay, unless the handle goes first.
    virtual std::unique_ptr<Pending> After(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace platform
