/*
 * Wraps a GtkWindow as the platform Window. The constructor styles it as a layered picture, a
 * skinned frame or a plain window, adds a ControlLayer as its only child, and connects the signals
 * that call back into OnDraw, OnKeyPress, OnConfigure and OnMapped. Frame-button presses,
 * window-menu picks and posted commands reach the owner's handler through m_posted, later from the
 * main loop, and Destroy cancels whatever is pending. After Destroy m_window is null, and each
 * method checks it and does nothing or returns an empty answer. An optional overlay layer shares
 * the control layer and takes the keys typed into it.
 */
#include "GtkTopLevelWindow.h"

#include <malloc.h>

#include <utility>

#include "../controls/AccessibleButtonWidget.h"
#include "../controls/ControlLayer.h"
#include "../controls/GtkImageButton.h"
#include "../controls/GtkResources.h"
#include "../dialogs/DialogKeys.h"
#include "../page/GtkWebView.h"
#include "GtkOverlayLayer.h"
#include "WindowKeyboardDrag.h"

namespace platform::gtk {

namespace {
// Marks a GtkWindow as created by this class; IsOwnNativeWindow tests for it.
constexpr const char* kOwnWindowKey = "varnholt-top-level-window";
}  // namespace

GtkTopLevelWindow::GtkTopLevelWindow(ModalLoops& loops, WebSession& webSession, GtkResources& resources,
                                     const WindowDescription& description, WindowEvents& events)
    : m_loops(loops),
      m_webSession(webSession),
      m_resources(resources),
      m_description(description),
      m_events(events),
      m_window(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      m_signals(*this, events, description.style) {
    g_object_ref(m_window);  // ours until Destroy, whatever GTK does with the toplevel list
    // The pointer stored under the key is what makes IsOwnNativeWindow return true for this
    // window.
    g_object_set_data(G_OBJECT(m_window), kOwnWindowKey, this);
    gtk_window_set_title(m_window, description.title.c_str());
    gtk_window_set_default_size(m_window, description.size.width, description.size.height);
    if (GdkPixbuf* icon = m_resources.Icon(kApplicationIconId)) {
        gtk_window_set_icon(m_window, icon);
    }
    // Shared, because the caption keyboard, image buttons and web views keep their own handle to
    // it.
    m_controls = std::make_shared<ControlLayer>();
    gtk_container_add(GTK_CONTAINER(m_window), m_controls->Widget());
    gtk_widget_show(m_controls->Widget());

    // Layered windows are undecorated and fixed in size. They get an RGBA visual when the screen
    // offers one, so the picture's transparent pixels stay see-through.
    if (description.style == WindowStyle::Layered) {
        gtk_window_set_decorated(m_window, FALSE);
        gtk_window_set_resizable(m_window, FALSE);
        gtk_widget_set_app_paintable(GTK_WIDGET(m_window), TRUE);
        GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(m_window));
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
            gtk_widget_set_visual(GTK_WIDGET(m_window), visual);
        }
    }
    // Every style receives button presses and releases, plus structure events such as configure
    // and map.
    gtk_widget_add_events(GTK_WIDGET(m_window), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_STRUCTURE_MASK);
    if (description.style == WindowStyle::Skinned) {
        gtk_window_set_decorated(m_window, FALSE);
        gtk_widget_set_app_paintable(GTK_WIDGET(m_window), TRUE);
        gtk_window_set_resizable(m_window, description.resizing == Resizing::Resizable ? TRUE : FALSE);
        gtk_widget_add_events(GTK_WIDGET(m_window), GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                                        GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
        // The handler is asked for a minimum size starting from 1x1. If it returns {400, 300}, the
        // window cannot be shrunk below that.
        const Size minimum = m_events.OnGetMinTrackSize({1, 1});
        GdkGeometry hints{};
        hints.min_width = minimum.width;
        hints.min_height = minimum.height;
        gtk_window_set_geometry_hints(m_window, nullptr, &hints, GDK_HINT_MIN_SIZE);
        gtk_window_resize(m_window, description.size.width, description.size.height);
    }
    if (description.style == WindowStyle::Plain) {
        // Maximised or not, it restores to its own size.
        gtk_window_resize(m_window, description.size.width, description.size.height);
    }
    // Signals are connected only after all styling, so no handler meets a half-configured window.
    m_signals.Connect();
}

GtkTopLevelWindow::~GtkTopLevelWindow() {
    // Detach first, so a layer outliving this window no longer reaches it. Destroy returns early
    // if it already ran.
    if (m_overlay != nullptr) {
        m_overlay->Detach();
    }
    Destroy();
}

bool GtkTopLevelWindow::IsOwnNativeWindow(GtkWindow* window) {
    // True only for windows carrying this class's data key.
    return window != nullptr && g_object_get_data(G_OBJECT(window), kOwnWindowKey) != nullptr;
}

void GtkTopLevelWindow::SetOwner(GtkTopLevelWindow& owner) {
    if (m_window != nullptr && owner.m_window != nullptr) {
        // The owned window stays above its owner and is destroyed with it.
        gtk_window_set_transient_for(m_window, owner.m_window);
        gtk_window_set_destroy_with_parent(m_window, TRUE);
    }
}

void GtkTopLevelWindow::RepaintFrame() {
    if (m_window == nullptr) {
        return;
    }
    // Only the frame: the page under the controls need not draw again for a hover.
    GtkWidget* widget = GTK_WIDGET(m_window);
    // Example: an 800x600 window whose one control covers 10,40 to 800,590 queues only the ring of
    // frame outside that control.
    const cairo_rectangle_int_t whole{0, 0, gtk_widget_get_allocated_width(widget),
                                      gtk_widget_get_allocated_height(widget)};
    CairoRegionPtr frame(cairo_region_create_rectangle(&whole));
    for (const Rect& control : m_controls->VisibleControlRects()) {
        const cairo_rectangle_int_t covered{control.left, control.top, control.Width(), control.Height()};
        cairo_region_subtract_rectangle(frame.get(), &covered);
    }
    gtk_widget_queue_draw_region(widget, frame.get());
}

void GtkTopLevelWindow::SetWindowRegion(const Region& region) {
    if (m_window == nullptr) {
        return;
    }
    // An empty region clears any shape, making the whole window visible and clickable again.
    if (region.empty()) {
        gtk_widget_shape_combine_region(GTK_WIDGET(m_window), nullptr);
        return;
    }
    gtk_widget_shape_combine_region(GTK_WIDGET(m_window), RegionFromRects(region).get());
}

void GtkTopLevelWindow::ShowSystemMenu(Point) {
    if (m_window == nullptr) {
        return;
    }
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_window));
    const std::unique_ptr<GdkEvent, decltype(&gdk_event_free)> event(gtk_get_current_event(), &gdk_event_free);
    // The window manager's own menu is tried first; a true result means it showed one.
    if (window != nullptr && event != nullptr && gdk_window_show_window_menu(window, event.get())) {
        return;
    }
    // The window manager has no menu to show (openbox and others lack the request): ours,
    // whose picks take the caption buttons' way into the owner.
    if (!m_windowMenu) {
        // Built once on first need and reused. Its picks are posted to the owner as system
        // commands.
        m_windowMenu = std::make_unique<GtkWindowMenu>(m_window, [this](SystemCommand command) {
            PostToOwner([command](WindowEvents& events) { events.OnSysCommand(command); });
        });
    }
    // The menu is handed the current maximised state and whether resizing is allowed.
    m_windowMenu->Popup(event.get(), {IsMaximized(), m_description.resizing == Resizing::Resizable});
}

void GtkTopLevelWindow::BeginKeyboardDrag(KeyboardDrag drag) {
    if (m_window != nullptr) {
        WindowKeyboardDrag::Begin(m_window, drag);
    }
}

void GtkTopLevelWindow::PostCommand(int id) {
    PostToOwner([id](WindowEvents& events) { events.OnCommand(id); });
}

void GtkTopLevelWindow::PostToOwner(std::function<void(WindowEvents&)> deliver) {
    // Captures this; Destroy cancels every pending post, so none runs after the window is gone.
    m_posted.Post([this, deliver = std::move(deliver)] { deliver(m_events); });
}

DialogResult GtkTopLevelWindow::RunModal() {
    if (m_window == nullptr) {
        return DialogResult::Quit;
    }
    // Shows and raises the window, then blocks in a nested loop until EndModal ends m_run. A loop
    // that ends without a result maps to Quit.
    if (!gtk_widget_get_visible(GTK_WIDGET(m_window))) {
        gtk_widget_show(GTK_WIDGET(m_window));
    }
    gtk_window_present(m_window);
    const std::optional<int> result = m_loops.RunNestedLoop(m_run);
    return result ? static_cast<DialogResult>(*result) : DialogResult::Quit;
}

// The int cast pairs with the cast back to DialogResult in RunModal.
void GtkTopLevelWindow::EndModal(DialogResult result) { m_loops.End(m_run, static_cast<int>(result)); }

void GtkTopLevelWindow::Destroy() {
    // What was posted to the owner never arrives for a window that is gone.
    m_posted.CancelAll();
    if (m_window == nullptr) {
        return;
    }
    // Handlers, the window menu and the caption keyboard all refer to m_window, so they are
    // released before the widget is destroyed.
    m_signals.DisconnectAll();
    m_windowMenu.reset();
    m_caption.reset();
    gtk_widget_destroy(GTK_WIDGET(m_window));
    // Drops the reference taken in the constructor.
    g_object_unref(m_window);
    m_window = nullptr;
    // A closed window leaves large freed blocks in the heap (the launcher's picture and
    // views, some 5 MiB); the allocator keeps them from the system until asked. Asked once
    // the main loop is idle, after whatever else the closing freed.
    g_idle_add_full(G_PRIORITY_LOW, +[](gpointer) -> gboolean {
        malloc_trim(0);
        return G_SOURCE_REMOVE;
    }, nullptr, nullptr);
}

void GtkTopLevelWindow::SetTitle(const std::string& title) {
    if (m_window != nullptr) {
        gtk_window_set_title(m_window, title.c_str());
    }
}

std::string GtkTopLevelWindow::GetTitle() const {
    const gchar* title = m_window != nullptr ? gtk_window_get_title(m_window) : nullptr;
    // A missing title comes back as an empty string.
    return title != nullptr ? title : "";
}

Rect GtkTopLevelWindow::GetWindowRect() const {
    if (m_window == nullptr) {
        return {};
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(m_window, &x, &y);
    gtk_window_get_size(m_window, &width, &height);
    return Rect::FromPointSize({x, y}, {width, height});
}

void GtkTopLevelWindow::MoveWindow(const Rect& rect) {
    if (m_window == nullptr) {
        return;
    }
    gtk_window_move(m_window, rect.left, rect.top);
    // GTK needs a positive size, so an empty Rect resizes to 1x1.
    gtk_window_resize(m_window, std::max(1, rect.Width()), std::max(1, rect.Height()));
}

void GtkTopLevelWindow::ShowWindow(ShowCommand command) {
    if (m_window == nullptr) {
        return;
    }
    GtkWidget* widget = GTK_WIDGET(m_window);
    // A hidden window remembers that it was minimised and would map minimised again;
    // anything that shows it deiconifies it first.
    switch (command) {
        case ShowCommand::Show:
            gtk_window_deiconify(m_window);
            gtk_widget_show(widget);
            break;
        case ShowCommand::Hide: gtk_widget_hide(widget); break;
        case ShowCommand::ShowMaximized:
            gtk_window_deiconify(m_window);
            gtk_window_maximize(m_window);
            gtk_widget_show(widget);
            break;
        // Minimize and Maximize leave a hidden window hidden.
        case ShowCommand::Minimize: gtk_window_iconify(m_window); break;
        case ShowCommand::Maximize: gtk_window_maximize(m_window); break;
        case ShowCommand::Restore:
            gtk_window_deiconify(m_window);
            gtk_window_unmaximize(m_window);
            gtk_widget_show(widget);
            break;
    }
}

bool GtkTopLevelWindow::IsVisible() const { return m_window != nullptr && gtk_widget_get_visible(GTK_WIDGET(m_window)); }

bool GtkTopLevelWindow::IsMaximized() const { return m_window != nullptr && gtk_window_is_maximized(m_window); }

void GtkTopLevelWindow::CenterOnScreen() {
    if (m_window == nullptr) {
        return;
    }
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(m_window));
    // The primary monitor is used, else the first monitor, else nothing is done.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return;
    }
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    const Rect current = GetWindowRect();
    // Layered windows are centred by their picture's size, others by their current size. Example:
    // a 1920x1040 work area at 0,0 and an 800x600 size give 560,220.
    const Size size = m_picture.IsSet() ? m_picture.GetSize() : current.GetSize();
    const int x = area.x + (area.width - size.width) / 2;
    const int y = area.y + (area.height - size.height) / 2;
    gtk_window_move(m_window, x, y);
    // Records the new place, so the configure event that follows reports no second move.
    m_lastRect = Rect::FromPointSize({x, y}, size);
    m_events.OnMove();
}

void GtkTopLevelWindow::SetForeground() {
    if (m_window != nullptr) {
        gtk_window_present(m_window);
    }
}

void GtkTopLevelWindow::SetFullScreen(FullScreen state) {
    if (m_window == nullptr) {
        return;
    }
    if (state == FullScreen::On) {
        gtk_window_fullscreen(m_window);
    } else {
        gtk_window_unfullscreen(m_window);
    }
}

void GtkTopLevelWindow::SetLayeredPicture(const Image& premultiplied) {
    if (m_window == nullptr) {
        return;
    }
    m_picture.Set(premultiplied);
    // The size request pins the minimum to the picture, and the resize makes the window exactly
    // that size (at least 1x1).
    gtk_widget_set_size_request(GTK_WIDGET(m_window), premultiplied.Width(), premultiplied.Height());
    gtk_window_resize(m_window, std::max(1, premultiplied.Width()), std::max(1, premultiplied.Height()));
    // The shape is rebuilt from the new picture before the redraw.
    ApplyShape();
    gtk_widget_queue_draw(GTK_WIDGET(m_window));
}

void GtkTopLevelWindow::ApplyShape() {
    if (m_window != nullptr) {
        m_picture.ApplyShape(GTK_WIDGET(m_window));
    }
}

void GtkTopLevelWindow::SetClientBackground(Color color) {
    // Stored even without a window. Unset means no fill is painted.
    m_clientBackground = color;
    if (m_window != nullptr) {
        gtk_widget_queue_draw(GTK_WIDGET(m_window));
    }
}

gboolean GtkTopLevelWindow::OnDraw(cairo_t* cr) {
    if (m_clientBackground) {
        // Under the controls: a view that has not painted at its new size shows this.
        cairo_save(cr);
        // Channels from 0 to 255 are scaled to cairo's 0 to 1 range.
        cairo_set_source_rgb(cr, m_clientBackground->red / 255.0, m_clientBackground->green / 255.0,
                             m_clientBackground->blue / 255.0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (IsSkinned()) {
        const Size size{gtk_widget_get_allocated_width(GTK_WIDGET(m_window)),
                        gtk_widget_get_allocated_height(GTK_WIDGET(m_window))};
        // Skinned windows paint their frame through m_frameSurface, which is handed the handler
        // and the scale factor.
        m_frameSurface.Paint(cr, size, gtk_widget_get_scale_factor(GTK_WIDGET(m_window)), m_events);
        return FALSE;  // the controls draw themselves over the client area
    }
    m_picture.Paint(cr, gtk_widget_get_scale_factor(GTK_WIDGET(m_window)));
    return FALSE;  // the controls draw themselves over the picture
}

bool GtkTopLevelWindow::IsOwnEvent(GdkWindow* eventWindow) const {
    // Only events on the toplevel's own GdkWindow count; events on child widgets' windows do not.
    return m_window != nullptr && eventWindow == gtk_widget_get_window(GTK_WIDGET(m_window));
}

gboolean GtkTopLevelWindow::OnKeyPress(const GdkEventKey& event) {
    // The caption buttons get the key first. Dialog keys are handled only when it did not move
    // focus along the caption.
    const bool alongCaption = m_caption && m_caption->OnKeyPress(event);
    return alongCaption ? TRUE : DialogKeys::OnKeyPress(event, KeyboardTarget());
}

WindowEvents& GtkTopLevelWindow::KeyboardTarget() {
    // Keys typed into a control of the layer belong to the layer's handler.
    if (m_overlay != nullptr) {
        GtkWidget* focus = gtk_window_get_focus(m_window);
        // While a layer exists, focus on a control in the control layer sends keys to the layer's
        // handler; any other focus sends them to the window's own handler.
        if (m_controls->Contains(focus)) {
            return m_overlay->Events();
        }
    }
    return m_events;
}

void GtkTopLevelWindow::OnConfigure(const GdkEventConfigure& event) {
    // Example: the first configure has no m_lastRect, so both a move and a size are reported.
    // Going from 100,100 800x600 to 120,100 800x600 later reports only the move.
    const Rect rect = Rect::FromPointSize({event.x, event.y}, {event.width, event.height});
    const bool moved = !m_lastRect || m_lastRect->TopLeft() != rect.TopLeft();
    const bool resized = !m_lastRect || m_lastRect->GetSize() != rect.GetSize();
    m_lastRect = rect;
    if (moved) {
        m_events.OnMove();
    }
    if (resized) {
        // The size type reflects the maximised state at the moment of the configure event.
        m_events.OnSize(IsMaximized() ? SizeType::Maximized : SizeType::Restored, rect.GetSize());
    }
}

void GtkTopLevelWindow::ForgetOverlay(GtkOverlayLayer* layer) {
    // Clears only a matching pointer, so an older layer dying cannot clear a newer one.
    if (m_overlay == layer) {
        m_overlay = nullptr;
    }
}

std::unique_ptr<Window> GtkTopLevelWindow::CreateOverlayLayer(WindowEvents& events) {
    auto layer = std::make_unique<GtkOverlayLayer>(*this, events);
    // A second layer replaces the pointer; only the newest layer receives keys.
    m_overlay = layer.get();
    return layer;
}

void GtkTopLevelWindow::SetFrameButtons(const std::vector<FrameButton>& buttons) {
    if (m_window == nullptr) {
        return;
    }
    if (!m_caption) {
        // The caption keyboard is created on the first call. Its button activations are posted to
        // the owner as frame-button events.
        m_caption = std::make_unique<CaptionKeyboard>(m_window, m_controls, [this](int id) {
            PostToOwner([id](WindowEvents& events) { events.OnFrameButtonActivate(id); });
        });
    }
    m_caption->Update(buttons);
}

void GtkTopLevelWindow::SetKeyboardPlace(KeyboardPlace place) {
    // Ignored until frame buttons have been set; GetKeyboardPlace reports Page meanwhile.
    if (m_caption) {
        m_caption->MoveTo(place);
    }
}

KeyboardPlace GtkTopLevelWindow::GetKeyboardPlace() const { return m_caption ? m_caption->Place() : KeyboardPlace::Page; }

// A window shown gives the focus to its first control, a button now that buttons take it:
// the keys belong to the page (or to nobody) until the user moves the focus, so that a
// stray Enter never presses a button.
void GtkTopLevelWindow::OnMapped() {
    // Acts only when GTK put focus on a button and focus is not visible. If no non-button control
    // exists, the window ends up with no focus.
    if (AccessibleButtonWidget::Is(gtk_window_get_focus(m_window)) && !gtk_window_get_focus_visible(m_window)) {
        gtk_window_set_focus(m_window, m_controls->FirstFocusableNonButton());
    }
}

std::unique_ptr<ImageButton> GtkTopLevelWindow::CreateImageButton(int id, const Image& normal, const Image& pressed,
                                                                  const std::string& accessibleName) {
    // A destroyed window builds no controls and returns null.
    if (m_window == nullptr) {
        return nullptr;
    }
    return std::make_unique<GtkImageButton>(m_controls, m_events, id, normal, pressed, accessibleName);
}

std::unique_ptr<WebView> GtkTopLevelWindow::CreateWebView(WebViewEvents& events) {
    if (m_window == nullptr) {
        return nullptr;
    }
    return std::make_unique<GtkWebView>(m_webSession, m_controls, events);
}

}  // namespace platform::gtk
