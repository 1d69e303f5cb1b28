#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::gtk {

// The desktop keeping the screen on (no blanking or locking for idleness) for the client:
// through the desktop portal's Inhibit where the session bus has one, else through
// org.freedesktop.ScreenSaver. The request names the client (and its window, for the portal)
// and says why in the player's language.
//
// The desktop answers later; Release, or the end of the object, while it has not answered
// yet gives back whatever it then grants, so that nothing stays inhibited. A desktop that ends
// an inhibition it granted (its service went away, the portal's backend failed) is reported
// as lost.
class DesktopInhibit {
public:
    enum class Outcome { Held, Refused };

    // `answered` follows each Acquire that was still wanted when the desktop answered; `lost`
    // follows the end of a held inhibition by the desktop. Neither comes after the object.
    DesktopInhibit(std::function<void(Outcome)> answered, std::function<void()> lost);
    ~DesktopInhibit();
    DesktopInhibit(const DesktopInhibit&) = delete;
    DesktopInhibit& operator=(const DesktopInhibit&) = delete;

    // Asks the desktop, unless it holds or is being asked already. `window` is the window
    // handle the portal shows its questions over ("x11:1c00007"), or empty.
    void Acquire(const std::string& window);
    void Release();
    bool Held() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace platform::gtk
