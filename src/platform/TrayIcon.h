#pragma once

#include <string>
#include <vector>

namespace platform {

enum class MenuItemState { Enabled, Disabled };

struct TrayMenuItem {
    int command = 0;
    std::string text;
    MenuItemState state = MenuItemState::Enabled;
    bool operator==(const TrayMenuItem&) const = default;
};

// The icon's menu as its owner wants it: the tray shows these items, in this order, and
// reports the pick by its command.
using TrayMenu = std::vector<TrayMenuItem>;

// What the player does with a tray icon, reported by the icon's id.
class TrayEvents {
public:
    virtual ~TrayEvents() = default;
    // The icon itself was used: a left double click, or a tray's own activate action where
    // it has no double click.
    virtual void OnTrayActivated(int iconId) = 0;
    // An enabled item of the icon's menu was picked.
    virtual void OnTrayMenuCommand(int iconId, int command) = 0;
    // The icon's menu closed without a pick.
    virtual void OnTrayMenuDismissed(int iconId) = 0;
    // A tray that shows the icon appeared or went away: IsShown() changed.
    virtual void OnTrayShownChanged() = 0;
};

// An icon in the notification area with its menu; it goes when this object does.
class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual int Id() const = 0;
    // Whether a tray on the desktop shows the icon now; without one, the icon is no way
    // back to a hidden window.
    virtual bool IsShown() const = 0;
};

}  // namespace platform
