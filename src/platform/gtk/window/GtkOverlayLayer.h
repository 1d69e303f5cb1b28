/*
 * Declares the Window handed out as a toplevel's overlay layer. It has no native window, so most
 * Window operations are no-ops or fixed answers. It keeps a title, a rectangle and a visibility
 * flag, delivers commands straight to its handler and builds its controls through its LayerHost.
 * Owner and layer point at each other, and whichever is destroyed first clears the other's
 * pointer: the owner calls Detach, and the layer's destructor calls ForgetOverlay.
 */
#pragma once

#include "../../Window.h"
#include "../../WindowEvents.h"

namespace platform::gtk {

class LayerHost;

// A transparent layer over a toplevel: its controls live in the toplevel's window, its
// events go to its own handler, and its rectangle is kept equal to the toplevel's.
class GtkOverlayLayer final : public Window {
public:
    GtkOverlayLayer(LayerHost& owner, WindowEvents& events);
    ~GtkOverlayLayer() override;

    // No loop of its own: a modal run returns Quit at once.
    DialogResult RunModal() override { return DialogResult::Quit; }
    void EndModal(DialogResult) override {}
    // Destroy only hides the layer by clearing its flag.
    void Destroy() override { m_visible = false; }
    void SetTitle(const std::string& title) override { m_title = title; }
    std::string GetTitle() const override { return m_title; }
    Rect GetWindowRect() const override;
    void MoveWindow(const Rect& rect) override;
    void ShowWindow(ShowCommand command) override;
    bool IsVisible() const override { return m_visible; }
    bool IsMaximized() const override { return false; }
    void CenterOnScreen() override {}
    void SetForeground() override {}
    void SetFullScreen(FullScreen) override {}  // a layer covers its toplevel, whatever that does
    void SetLayeredPicture(const Image&) override {}
    void RepaintFrame() override {}
    void SetWindowRegion(const Region&) override {}
    void ShowSystemMenu(Point) override {}
    // Delivered synchronously to the handler, not posted through a main loop.
    void PostCommand(int id) override { m_events.OnCommand(id); }
    void BeginKeyboardDrag(KeyboardDrag) override {}
    void SetClientBackground(Color) override {}
    // Layers do not nest: asking a layer for another yields null.
    std::unique_ptr<Window> CreateOverlayLayer(WindowEvents&) override { return nullptr; }
    void SetFrameButtons(const std::vector<FrameButton>&) override {}
    void SetKeyboardPlace(KeyboardPlace) override {}
    // Keyboard place is always reported as the page, since a layer has no frame buttons.
    KeyboardPlace GetKeyboardPlace() const override { return KeyboardPlace::Page; }
    std::unique_ptr<ImageButton> CreateImageButton(int id, const Image& normal, const Image& pressed,
                                                   const std::string& accessibleName) override;
    std::unique_ptr<WebView> CreateWebView(WebViewEvents& events) override;

    // Dereferences m_owner, so it is only valid while the layer is attached.
    LayerHost& Owner() const { return *m_owner; }
    WindowEvents& Events() { return m_events; }
    void Detach() { m_owner = nullptr; }

private:
    // Null once Detach has been called.
    LayerHost* m_owner;
    WindowEvents& m_events;
    std::string m_title;
    Rect m_rect;
    bool m_visible = false;
};

}  // namespace platform::gtk
