#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Painter.h"

namespace platform {

class Image;
class WindowEvents;
class ImageButton;
class WebView;
class WebViewEvents;

// How a modal run ended: its owner's OK or cancel, or a quit request of the process.
enum class DialogResult { Ok, Cancel, Quit };

enum class ShowCommand { Show, Hide, ShowMaximized, Minimize, Maximize, Restore };

enum class WindowStyle {
    Plain,    // an ordinary decorated window
    Layered,  // undecorated, shaped and painted from a picture with per-pixel alpha
    Skinned,  // undecorated; the owner paints caption and edges and answers their hit tests
};

enum class Resizing { Fixed, Resizable };

// A move or resize that the window manager runs with the arrow keys (or the pointer).
enum class KeyboardDrag { Move, Size };

// Whether a window covers its whole monitor, above panels, without the window manager's frame.
enum class FullScreen { Off, On };

struct WindowDescription {
    std::string title;
    Size size;
    WindowStyle style = WindowStyle::Plain;
    Resizing resizing = Resizing::Resizable;
};

// Where a skinned window's keys go: to what fills its client area (the page), or to the
// buttons of its frame, which lie outside the page's Tab order.
enum class KeyboardPlace { Page, FrameButtons };

// A window's shape: the union of its rectangles (window coordinates); empty means the
// whole window.
using Region = std::vector<Rect>;

// A button painted in a skinned window's frame, as the keyboard and assistive
// technologies reach it: its id, where it is (window coordinates) and what it is called.
struct FrameButton {
    int id = 0;
    Rect rect;
    std::string name;
    bool operator==(const FrameButton&) const = default;
};

class Window {
public:
    virtual ~Window() = default;

    // Shows the window and runs a nested loop until EndModal or a quit request (Quit).
    virtual DialogResult RunModal() = 0;
    virtual void EndModal(DialogResult result) = 0;
    virtual void Destroy() = 0;

    virtual void SetTitle(const std::string& title) = 0;
    virtual std::string GetTitle() const = 0;
    virtual Rect GetWindowRect() const = 0;  // screen coordinates
    virtual void MoveWindow(const Rect& rect) = 0;
    virtual void ShowWindow(ShowCommand command) = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void CenterOnScreen() = 0;
    virtual void SetForeground() = 0;
    // Leaving full screen gives back the place and state the window had before.
    virtual void SetFullScreen(FullScreen state) = 0;

    // The window takes the picture's size; transparent pixels are not part of it.
    // The pixels are premultiplied BGRA, 4 bytes each.
    virtual void SetLayeredPicture(const Image& premultiplied) = 0;

    // Skinned windows: paint the frame now, shape the window, open the window menu (its
    // picks reach OnSysCommand), deliver a command to OnCommand once the current event is
    // over, and hand the window to the window manager's move or resize.
    virtual void RepaintFrame() = 0;
    virtual void SetWindowRegion(const Region& region) = 0;
    virtual void ShowSystemMenu(Point windowPoint) = 0;
    virtual void PostCommand(int id) = 0;
    virtual void BeginKeyboardDrag(KeyboardDrag drag) = 0;
    // What shows in the client area where no control has painted (yet).
    virtual void SetClientBackground(Color color) = 0;
    // The frame's buttons as they are now; pressing one from the keyboard or an assistive
    // technology reaches OnFrameButtonActivate once the current event is over.
    virtual void SetFrameButtons(const std::vector<FrameButton>& buttons) = 0;
    // Puts the keys on the leftmost frame button (nothing happens without one), or back in
    // the page (the client area's control). A frame button that goes while it has them
    // hands them back to the page too.
    virtual void SetKeyboardPlace(KeyboardPlace place) = 0;
    virtual KeyboardPlace GetKeyboardPlace() const = 0;

    // A transparent layer over this window with handlers of its own; it follows the window.
    virtual std::unique_ptr<Window> CreateOverlayLayer(WindowEvents& events) = 0;
    // accessibleName: what assistive technologies call the button.
    virtual std::unique_ptr<ImageButton> CreateImageButton(int id, const Image& normal, const Image& pressed,
                                                           const std::string& accessibleName) = 0;
    virtual std::unique_ptr<WebView> CreateWebView(WebViewEvents& events) = 0;
};

}  // namespace platform
