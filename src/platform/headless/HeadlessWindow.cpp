/*
 * Implements an in-memory window and image button that record what the core asks of them and let a
 * test act as the user or the window manager by calling the window's WindowEvents handler
 * directly. The window keeps raw pointers to the buttons, views and overlay layer it creates. A
 * button removes itself from its window when destroyed, and the window detaches its buttons and
 * views when it goes, so neither side calls into a freed object. Posted commands and frame-button
 * presses wait in queues and reach the handler only when the test calls the matching Deliver
 * method.
 */
#include "HeadlessWindow.h"

#include <algorithm>

#include "HeadlessUserInterface.h"
#include "HeadlessWebView.h"

namespace platform::headless {

namespace {
// The screen CenterOnScreen centres within: an 800x600 window goes to (560, 240).
constexpr Size kScreen{1920, 1080};
}

// Only the two images' sizes are kept, not the images.
HeadlessImageButton::HeadlessImageButton(HeadlessWindow& owner, int id, const Image& normal, const Image& pressed,
                                         std::string accessibleName)
    : m_owner(&owner), m_id(id), m_normalSize{normal.Width(), normal.Height()},
      m_pressedSize{pressed.Width(), pressed.Height()}, m_accessibleName(std::move(accessibleName)) {}

// An attached button leaves its window's list, so the window's destructor never detaches a freed
// button.
HeadlessImageButton::~HeadlessImageButton() {
    if (m_owner != nullptr) {
        m_owner->Forget(this);
    }
}

// Once its window is gone, a click does nothing.
void HeadlessImageButton::Click() {
    if (m_owner != nullptr) {
        m_owner->Events().OnCommand(m_id);
    }
}

HeadlessWindow::HeadlessWindow(HeadlessUserInterface& ui, WindowDescription description, WindowEvents& events,
                               HeadlessWindow* owner)
    : m_ui(ui), m_description(std::move(description)), m_events(events), m_owner(owner),
      m_title(m_description.title), m_rect(Rect::FromPointSize({0, 0}, m_description.size)) {
    m_ui.Register(this);
}

// Detaching every view and button keeps their later calls away from this window. Its own overlay
// loses its owner pointer, so that overlay's GetWindowRect falls back to its own, possibly empty,
// rectangle.
HeadlessWindow::~HeadlessWindow() {
    for (HeadlessWebView* view : m_webViews) {
        view->Detach();
    }
    for (HeadlessImageButton* button : m_buttons) {
        button->Detach();
    }
    if (m_owner != nullptr && m_owner->m_overlay == this) {
        m_owner->ForgetOverlay();
    }
    if (m_overlay != nullptr) {
        m_overlay->m_owner = nullptr;
    }
    m_ui.Unregister(this);
}

// A hidden window is shown first. The end result is passed to the user interface's modal loop,
// which ends the run once EndModal has set it.
DialogResult HeadlessWindow::RunModal() {
    if (!m_visible) {
        m_visible = true;
    }
    m_modalRunning = true;
    // EndModal ignores calls while a result is set, so without this reset a result left from an
    // earlier run would block every EndModal of this one.
    m_endResult.reset();
    const std::optional<DialogResult> result = m_ui.RunModalLoop(*this, m_endResult);
    m_modalRunning = false;
    // A run its script never ended would still be on screen; the core may only go on as if
    // a quit request had ended it. ModalResults() tells the two apart.
    return result.value_or(DialogResult::Quit);
}

// Only the first call during a run counts: EndModal(OK) then EndModal(Cancel) ends the run with
// OK.
void HeadlessWindow::EndModal(DialogResult result) {
    if (m_modalRunning && !m_endResult) {
        m_endResult = result;
    }
}

// The object stays alive and usable until its owner deletes it; it is only marked and hidden.
void HeadlessWindow::Destroy() {
    m_destroyed = true;
    m_visible = false;
}

// A layer that has been given a picture has its own size, so it stops mirroring its owner's
// rectangle.
Rect HeadlessWindow::GetWindowRect() const {
    // A layer has no rectangle of its own: it covers its owner.
    if (m_owner != nullptr && m_owner->m_overlay == this && m_rect.IsEmpty()) {
        return m_owner->GetWindowRect();
    }
    return m_rect;
}

void HeadlessWindow::MoveWindow(const Rect& rect) {
    m_rect = rect;
    m_events.OnMove();
}

void HeadlessWindow::ShowWindow(ShowCommand command) {
    switch (command) {
        case ShowCommand::Show: m_visible = true; break;
        case ShowCommand::Hide: m_visible = false; break;
        case ShowCommand::ShowMaximized:
        case ShowCommand::Maximize:
            m_visible = true;
            m_maximized = true;
            break;
        // Minimizing only reports the size; visibility and the maximized flag stay as they were.
        case ShowCommand::Minimize:
            m_events.OnSize(SizeType::Minimized, m_rect.GetSize());
            break;
        case ShowCommand::Restore:
            m_visible = true;
            m_maximized = false;
            break;
    }
}

void HeadlessWindow::SetFullScreen(FullScreen state) {
    m_fullScreen = state;
    if (state == FullScreen::Off) {
        // The loop runs over a copy, so it stays valid if m_webViews changes while the views leave
        // full screen.
        for (HeadlessWebView* view : std::vector<HeadlessWebView*>(m_webViews)) {
            view->LeavePageFullScreen();
        }
    }
}

void HeadlessWindow::CenterOnScreen() {
    const Size size = m_rect.GetSize();
    // Integer division; a window larger than the screen gets a negative coordinate.
    m_rect = Rect::FromPointSize({(kScreen.width - size.width) / 2, (kScreen.height - size.height) / 2}, size);
    m_events.OnMove();
}

void HeadlessWindow::SetLayeredPicture(const Image& premultiplied) {
    m_layeredPicture = premultiplied;
    // The rectangle takes the picture's size at the same top-left, with no move or size event.
    m_rect = Rect::FromPointSize(m_rect.TopLeft(), {premultiplied.Width(), premultiplied.Height()});
}

// The layer gets a default description and an empty rectangle, so it covers this window. Only the
// latest layer is remembered as the overlay.
std::unique_ptr<Window> HeadlessWindow::CreateOverlayLayer(WindowEvents& events) {
    WindowDescription description;
    auto layer = std::make_unique<HeadlessWindow>(m_ui, description, events, this);
    layer->m_rect = {};
    m_overlay = layer.get();
    return layer;
}

std::unique_ptr<ImageButton> HeadlessWindow::CreateImageButton(int id, const Image& normal, const Image& pressed,
                                                               const std::string& accessibleName) {
    // The caller owns the button; the window keeps only a raw pointer for ButtonWithId and its
    // destructor.
    auto button = std::make_unique<HeadlessImageButton>(*this, id, normal, pressed, accessibleName);
    m_buttons.push_back(button.get());
    return button;
}

std::unique_ptr<WebView> HeadlessWindow::CreateWebView(WebViewEvents& events) {
    auto view = std::make_unique<HeadlessWebView>(*this, events);
    // Each new view starts in the load state the user interface is set to give new views.
    view->SetLoadState(m_ui.newWebViewLoadState);
    m_webViews.push_back(view.get());
    return view;
}

HeadlessWebView* HeadlessWindow::WebViewAt(std::size_t index) const {
    // An index past the end gives nullptr.
    return index < m_webViews.size() ? m_webViews[index] : nullptr;
}

HeadlessImageButton* HeadlessWindow::ButtonWithId(int id) const {
    // The first button with this id wins; nullptr when there is none.
    for (HeadlessImageButton* button : m_buttons) {
        if (button->Id() == id) {
            return button;
        }
    }
    return nullptr;
}

void HeadlessWindow::DeliverPostedCommands() {
    // The queue is taken out before delivery, so commands a handler posts while delivering wait
    // for the next call. The clear puts the moved-from vector back in a known empty state.
    const std::vector<int> commands = std::move(m_postedCommands);
    m_postedCommands.clear();
    for (int id : commands) {
        m_events.OnCommand(id);
    }
}

void HeadlessWindow::SetFrameButtons(const std::vector<FrameButton>& buttons) {
    m_frameButtons = buttons;
    // With no buttons left, the keyboard goes back to the page.
    if (m_frameButtons.empty()) {
        m_keyboardPlace = KeyboardPlace::Page;
    }
}

void HeadlessWindow::SetKeyboardPlace(KeyboardPlace place) {
    // A request for the frame buttons is ignored while there are none.
    if (place == KeyboardPlace::FrameButtons && m_frameButtons.empty()) {
        return;
    }
    m_keyboardPlace = place;
}

void HeadlessWindow::DeliverFrameButtonPresses() {
    // Taken out first, as in DeliverPostedCommands.
    const std::vector<int> presses = std::move(m_pressedFrameButtons);
    m_pressedFrameButtons.clear();
    for (int id : presses) {
        m_events.OnFrameButtonActivate(id);
    }
}

void HeadlessWindow::ResizeTo(Size size, SizeType type) {
    if (type == SizeType::Restored) {
        // A window manager keeps a window it sizes within the window's own minimum; the
        // system itself has none, as on the real backend.
        const Size minimum = m_events.OnGetMinTrackSize({1, 1});
        size = {std::max(size.width, minimum.width), std::max(size.height, minimum.height)};
    }
    m_rect = Rect::FromPointSize(m_rect.TopLeft(), size);
    // Any type but Maximized clears the flag, minimizing included.
    m_maximized = type == SizeType::Maximized;
    m_events.OnSize(type, size);
}

void HeadlessWindow::DragTo(Point topLeft) {
    m_rect = Rect::FromPointSize(topLeft, m_rect.GetSize());
    m_events.OnMove();
}

void HeadlessWindow::PressKey(Key key) {
    // Only DialogDefault acts here, and only on Enter (OK) and Escape (Cancel); any other key does
    // nothing.
    switch (m_events.PreTranslateKeyDown(key)) {
        case KeyDisposition::Discard:
        case KeyDisposition::DispatchToTarget: return;
        case KeyDisposition::DialogDefault:
            if (key == Key::Enter) {
                m_events.OnOK();
            } else if (key == Key::Escape) {
                m_events.OnCancel();
            }
            return;
    }
}

// Every occurrence of the pointer is removed.
void HeadlessWindow::Forget(HeadlessWebView* view) { std::erase(m_webViews, view); }

void HeadlessWindow::Forget(HeadlessImageButton* button) { std::erase(m_buttons, button); }

}  // namespace platform::headless
