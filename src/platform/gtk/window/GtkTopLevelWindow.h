/*
 * Declares the GTK toplevel that carries out the platform Window interface, and also serves as a
 * FramedWindow for the frame and pointer helpers and as a LayerHost for an overlay laid over it.
 * Native signals arrive through the TopLevelWindowSignals member, which calls back into the
 * FramedWindow overrides for drawing, keys, configure, mapping and shape. Skinned windows paint
 * their frame through the SkinnedFrameSurface, layered windows paint from the LayeredPicture, and
 * modal runs go through the shared ModalLoops. The loops, session, resources and events are held
 * by reference, so each must outlive the window.
 */
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>

#include "../../Window.h"
#include "../../WindowEvents.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/IdlePoster.h"
#include "../controls/CairoImages.h"
#include "CaptionKeyboard.h"
#include "FramedWindow.h"
#include "GtkWindowMenu.h"
#include "LayerHost.h"
#include "LayeredPicture.h"
#include "ModalLoops.h"
#include "SkinnedFrameSurface.h"
#include "TopLevelWindowSignals.h"

namespace platform::gtk {

class ControlLayer;
class GtkOverlayLayer;
class GtkResources;
class WebSession;

// A toplevel GtkWindow. Controls sit at exact pixel places; a layered window is
// undecorated, painted from its picture and shaped by its alpha.
class GtkTopLevelWindow final : public Window, public FramedWindow, public LayerHost {
public:
    // The style in description is what IsSkinned reads; events receives what the window reports to
    // its owner.
    GtkTopLevelWindow(ModalLoops& loops, WebSession& webSession, GtkResources& resources,
                      const WindowDescription& description, WindowEvents& events);
    ~GtkTopLevelWindow() override;

    DialogResult RunModal() override;
    void EndModal(DialogResult result) override;
    void Destroy() override;
    void SetTitle(const std::string& title) override;
    std::string GetTitle() const override;
    Rect GetWindowRect() const override;
    void MoveWindow(const Rect& rect) override;
    void ShowWindow(ShowCommand command) override;
    bool IsVisible() const override;
    bool IsMaximized() const override;
    void CenterOnScreen() override;
    void SetForeground() override;
    void SetFullScreen(FullScreen state) override;
    void SetLayeredPicture(const Image& premultiplied) override;
    void RepaintFrame() override;
    void SetWindowRegion(const Region& region) override;
    void ShowSystemMenu(Point windowPoint) override;
    void PostCommand(int id) override;
    void BeginKeyboardDrag(KeyboardDrag drag) override;
    void SetClientBackground(Color color) override;
    // Not part of Window: the owner must itself be a GtkTopLevelWindow.
    void SetOwner(GtkTopLevelWindow& owner);
    std::unique_ptr<Window> CreateOverlayLayer(WindowEvents& events) override;
    void SetFrameButtons(const std::vector<FrameButton>& buttons) override;
    void SetKeyboardPlace(KeyboardPlace place) override;
    KeyboardPlace GetKeyboardPlace() const override;
    std::unique_ptr<ImageButton> CreateImageButton(int id, const Image& normal, const Image& pressed,
                                                   const std::string& accessibleName) override;
    std::unique_ptr<WebView> CreateWebView(WebViewEvents& events) override;

    GtkWindow* NativeWindow() const override { return m_window; }
    // Whether a GTK toplevel is the native window of one of these.
    static bool IsOwnNativeWindow(GtkWindow* window);
    // Returned as a reference to the shared pointer, so an overlay can take its own share of the
    // same controls.
    const std::shared_ptr<ControlLayer>& Controls() const override { return m_controls; }
    WebSession& Session() override { return m_webSession; }
    GtkResources& ResourcesOfApp() { return m_resources; }
    void ForgetOverlay(GtkOverlayLayer* layer) override;
    bool IsOwnEvent(GdkWindow* eventWindow) const override;

    // What its signals hand the window itself (TopLevelWindowSignals).
    gboolean OnDraw(cairo_t* cr) override;
    gboolean OnKeyPress(const GdkEventKey& event) override;
    void OnConfigure(const GdkEventConfigure& event) override;
    void OnMapped() override;
    void ApplyShape() override;

private:
    // Hands something to the owner once the current event is over, unless the window goes first.
    void PostToOwner(std::function<void(WindowEvents&)> deliver);
    bool IsSkinned() const { return m_description.style == WindowStyle::Skinned; }
    WindowEvents& KeyboardTarget();

    ModalLoops& m_loops;
    WebSession& m_webSession;
    GtkResources& m_resources;
    WindowDescription m_description;
    WindowEvents& m_events;
    GtkWindow* m_window = nullptr;  // owned by GTK's toplevel list until Destroy
    std::shared_ptr<ControlLayer> m_controls;
    // Not owned: an overlay reports its going through ForgetOverlay.
    GtkOverlayLayer* m_overlay = nullptr;
    // The current modal run's loop, result and ended flag, in the form ModalLoops::RunNestedLoop
    // and End use them.
    ModalLoops::ModalRun m_run;
    LayeredPicture m_picture;
    std::optional<Rect> m_lastRect;
    IdlePoster m_posted;
    SkinnedFrameSurface m_frameSurface;
    std::unique_ptr<GtkWindowMenu> m_windowMenu;
    std::optional<Color> m_clientBackground;
    std::unique_ptr<CaptionKeyboard> m_caption;
    // Declared last, so it is built after every other member and destroyed before any of them,
    // while the state its callbacks reach is still whole.
    TopLevelWindowSignals m_signals;
};

}  // namespace platform::gtk
