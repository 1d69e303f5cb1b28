#pragma once

namespace platform {

// Mouse messages a tray icon reports, as the shell numbers them.
constexpr int WM_LBUTTONDBLCLK = 0x0203;
constexpr int WM_RBUTTONUP = 0x0205;

class TrayEvents {
public:
    virtual ~TrayEvents() = default;
    // The icon's callback: its id and the mouse message on it.
    virtual int OnTrayNotify(int id, int message) = 0;
    // A tray that shows the icon appeared or went away: IsShown() changed.
    virtual void OnTrayShownChanged() = 0;
};

// An icon in the notification area; it goes when this object does.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual int Id() const = 0;
    // Whether a tray on the desktop shows the icon now; without one, the icon is no way
    // back to a hidden window.
    virtual bool IsShown() const = 0;
};

}  // namespace platform
