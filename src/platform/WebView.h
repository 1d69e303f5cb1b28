#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Geometry.h"
#include "Painter.h"

namespace platform {

// What the view's owner says to a navigation before its request leaves.
enum class NavigationDecision { Allow, Cancel };

// Where a view stands with its page.
enum class LoadState { Uninitialized, Loading, Complete };

// Whether the player's own input (a click, a key) led to what a page asks for: a page may ask
// from a timer or a script's answer, with nobody at the pointer.
enum class UserGesture { Absent, Present };

// A folder for downloads that cannot take files, and why, in the system's words.
struct UnusableFolder {
    std::string path;
    std::string reason;
};

// A file that a page sends the view instead of something to show (a type the engine does not
// show, an attachment). The page stays as it is; the view's owner says where it goes.
struct DownloadOffer {
    std::string address;                // where it comes from
    std::string host;                   // the server's host, for the player
    std::string suggestedName;          // as the server or the link names it, unchecked
    std::optional<std::uint64_t> size;  // bytes, when the server says
    std::string folder;                 // the player's folder for downloads; empty when none can take files
    // The desktop's folder for downloads, when it cannot take files (`folder` is another, or none).
    std::optional<UnusableFolder> unusableFolder;
    // The most bytes a file's name may take in the folder, leaving room for what the engine
    // adds to it while the file comes in.
    std::size_t longestName = 255;
    UserGesture gesture = UserGesture::Absent;
};

// What became of a file being saved where its owner said.
enum class DownloadOutcome {
    Saved,
    Failed,       // for a reason the engine does not tell
    BrokenOff,    // the server's connection ended before the whole file came
    NoSpace,      // the folder's disk, or the player's share of it, is full
    NotWritable,  // the folder may not be written: its permissions, a read-only disk
};

// What the view's owner answers a page that asks for something of the desktop.
enum class PermissionDecision { Allow, Deny };

class WebViewEvents {
public:
    virtual ~WebViewEvents() = default;
    // Before a navigation of the view's page, or of a frame in it (the engine does not tell
    // the two apart), sends its request; Cancel stops it from starting.
    virtual NavigationDecision OnBeforeNavigate2(const std::string& url) = 0;
    // The view's page finished loading; frames report nothing of their own.
    virtual void OnDocumentComplete(const std::string& url) = 0;
    virtual void OnTitleChanged(const std::string& /*title*/) {}
    // A page asks for a new window; the view never opens one itself.
    virtual void OnNewWindow(const std::string& /*url*/, UserGesture /*gesture*/) {}
    // A page sends a file: the path to save it at, or nothing to drop it. The page stays.
    virtual std::optional<std::string> OnDownloadOffered(const DownloadOffer& /*offer*/) { return std::nullopt; }
    // A file saved at the path the owner gave is complete, or could not be written.
    virtual void OnDownloadFinished(const std::string& /*path*/, DownloadOutcome /*outcome*/) {}
    // A page called a message method of window.external with one string.
    virtual void OnExternalCall(const std::string& /*method*/, const std::string& /*argument*/) {}
    // The process rendering the pages died; the view shows nothing until it loads again.
    virtual void OnWebProcessTerminated() {}
    // A page could not be reached; the view shows its error page in its place.
    virtual void OnLoadFailed(const std::string& /*url*/, const std::string& /*error*/) {}
    // An element of the page went full screen (requestFullscreen), or came out of it (the
    // engine's Escape, exitFullscreen, its window leaving full screen). The view does the
    // page's part: the element fills the view. Making the window full screen is the owner's.
    virtual void OnEnterFullScreen() {}
    virtual void OnLeaveFullScreen() {}
    // The top document asks to show desktop notifications (Notification.requestPermission), or
    // a frame of its origin does: the engine itself refuses a page that asks without a click of
    // the player's, and a frame of another origin. The origin is the top document's
    // ("https://host:port"; "about://", "file://" … for what is no web page). The answer holds
    // for that origin while the view's web process lives; a page may ask again on a later click.
    virtual PermissionDecision OnNotificationsRequested(const std::string& /*origin*/) {
        return PermissionDecision::Deny;
    }
    // The player clicked a desktop notification that a page of this view showed.
    virtual void OnNotificationClicked() {}
    // The top document asks to keep the screen on while it shows (a screen wake lock); the
    // origin is the top document's. Allow, and the view asks the desktop and tells the page
    // what the desktop answered; a view whose owner says nothing refuses, as do frames.
    virtual PermissionDecision OnScreenWakeLockRequested(const std::string& /*origin*/) {
        return PermissionDecision::Deny;
    }
};

// Why the client shows its own page in place of an address.
struct PageFailure {
    enum class Kind {
        Unreachable,      // no answer: no connection, no such name, a proxy that failed
        UnusableAddress,  // nothing that can be loaded (an empty start page, no scheme)
        ErrorStatus,      // the server answered an error status with next to no page
        LoginCancelled,   // the server asked for a login, and the player cancelled it
        KeepsCrashing,    // the page's web process died again and again
    };
    Kind kind = Kind::Unreachable;
    int status = 0;  // with ErrorStatus
};

// What the pages of a view may do beyond showing themselves.
struct HostUiPolicy {
    bool showContextMenu = true;
    bool showScrollBars = true;
    bool exposeExternal = true;
};

// What pages of a view reach through window.external: methods answering a fixed text at
// once, and methods that pass one string argument to the view's owner.
struct ExternalObject {
    std::vector<std::pair<std::string, std::string>> constantMethods;
    std::vector<std::string> messageMethods;
};

// How a view's pages are drawn. Software suits plain pages such as a sign-in form: their
// first frame then needs no GPU set-up, which takes seconds where GL is rendered in
// software (virtual machines, old drivers) and more in the web process's sandbox.
enum class PageDrawing { Accelerated, Software };

class WebView {
public:
    virtual ~WebView() = default;
    virtual void Navigate(const std::string& url) = 0;
    virtual void Stop() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // The keyboard goes into the shown view's page, as after a click in it (keys, Tab, F5);
    // a hidden view ignores it. A view still making its engine view takes it when it can.
    virtual void SetFocus() = 0;
    virtual void SetSilent(bool silent) = 0;
    virtual LoadState GetLoadState() const = 0;
    virtual bool HasDocument() const = 0;
    virtual std::string GetLocation() const = 0;
    virtual void MoveWindow(const Rect& rectInWindow) = 0;
    virtual Rect GetRect() const = 0;
    virtual void SetHostUiPolicy(const HostUiPolicy& policy) = 0;
    // What the view shows where no page has painted yet (before the first page, while it loads).
    virtual void SetBackgroundColor(Color color) = 0;
    // Before the first page: later pages keep it. Accelerated unless asked.
    virtual void SetPageDrawing(PageDrawing drawing) = 0;
    // Every frame of every later page, of any origin, finds this object as window.external.
    virtual void ExposeExternal(const ExternalObject& external) = 0;
    virtual std::string GetTitle() const = 0;
    // Until a page of this view has painted, a loading indication covers this place of the
    // window (where the view will show); asked again, it moves there. It never holds the page
    // back, and once a page has painted it does not come back.
    virtual void ShowLoadingIndication(const Rect& rectInWindow) = 0;
    // The client's own page for an address that cannot be shown, whose "重试" loads it again.
    virtual void ShowErrorPage(const std::string& address, PageFailure failure) = 0;
    // Every screen wake lock the view's page holds ends: the desktop may blank the screen
    // again, and the page hears that its locks were released.
    virtual void ReleaseScreenWakeLocks() = 0;
    virtual void Destroy() = 0;
};

}  // namespace platform
