#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"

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
    // The desktop's services that keep the screen on, in the order they are asked.
    enum class Service { Portal, ScreenSaver };

    // `bus` is the session bus, or null where there is none: then every Acquire is refused.
    // `answered` follows each Acquire that was still wanted when the desktop answered; `lost`
    // follows the end of a held inhibition by the desktop. Neither comes after the object.
    DesktopInhibit(GDBusConnection* bus, std::function<void(Outcome)> answered, std::function<void()> lost);
    ~DesktopInhibit();
    DesktopInhibit(const DesktopInhibit&) = delete;
    DesktopInhibit& operator=(const DesktopInhibit&) = delete;

    // Asks the desktop, unless it holds or is being asked already. `window` is the window
    // handle the portal shows its questions over ("x11:1c00007"), or empty.
    void Acquire(const std::string& window);
    void Release();
    bool Held() const { return m_stage == Stage::Held; }

private:
    enum class Stage { Idle, Asking, Held };

    // The data of a call whose answer is awaited now: the answer reaches this object only
    // while the call is still awaited.
    gpointer AwaitAnswer(Service service);
    void OnPortalAnswer(GVariant* reply, const GError* error);
    void AskScreenSaver(const std::string& portalError);
    void OnScreenSaverAnswer(GVariant* reply, const GError* error, guint32 cookie);
    void Granted(Service service);
    void Refused(const std::string& why);
    void ListenToPortalRequest(const std::string& handle);
    void OnPortalResponse(GVariant* parameters);
    void WatchOwner();
    void StopListening();
    void Lose();
    void GiveBack();

    GObjectPtr<GDBusConnection> m_bus;
    std::function<void(Outcome)> m_answered;
    std::function<void()> m_lost;
    Stage m_stage = Stage::Idle;
    // Whether the owner still wants it: an answer that comes after a Release gives it back.
    bool m_wanted = false;
    Service m_service = Service::Portal;
    std::string m_portalHandle;
    guint32 m_cookie = 0;
    // The portal said, while it was being asked, that its request failed; why it did not.
    bool m_portalFailed = false;
    std::string m_portalError;
    guint m_responseSubscription = 0;
    std::string m_responseHandle;  // the request path m_responseSubscription listens on
    guint m_ownerWatch = 0;
    unsigned m_requests = 0;
    // The call whose answer counts, cancelled when the client stops waiting for it (its time
    // is up, or the object goes): what any other call grants is given back as soon as it comes.
    GObjectPtr<GCancellable> m_awaited;
    ScopedSource m_deadline;
};

}  // namespace platform::gtk
