#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DisplaySession.h"
#include "Environment.h"
#include "ScreenImage.h"
#include "TempDirectory.h"

namespace e2e {

// A Wayland desktop inside a display session: weston with its X11 backend, full screen on
// the session's X display. What its clients show is then on the X screen for screenshots,
// and its seat is the X display's pointer and keyboard, so xdotool clicks reach them. (The
// headless backend has no seat at all, which no desktop lacks.) It stops with the object;
// its processes carry the display session's mark.
class WestonSession {
public:
    explicit WestonSession(const DisplaySession& display);  // throws when weston does not come up
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // What a client needs to be a Wayland client of this desktop and of nothing else.
    Environment ClientVariables() const;
    std::string Log() const;

private:
    TempDirectory m_scratch{"varnholt-weston"};
    std::filesystem::path m_runtime;
    std::string m_socket;
    std::unique_ptr<ChildProcess> m_weston;
};

// Where a picture's fully opaque pixels show unchanged on the screen (its top-left corner),
// if anywhere; for windows a compositor placed where it liked. `covered` are the parts of the
// picture (in its own coordinates) that the window shows something else over, a page say.
std::optional<ScreenPoint> FindPicture(const ScreenImage& screen, const std::filesystem::path& picture,
                                       const std::vector<PixelRect>& covered = {});

}  // namespace e2e
