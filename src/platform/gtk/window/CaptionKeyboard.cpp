#include "CaptionKeyboard.h"

#include <algorithm>

#include "../controls/ControlLayer.h"

namespace platform::gtk {

CaptionKeyboard::CaptionKeyboard(GtkWindow* window, std::shared_ptr<ControlLayer> layer,
                                 FrameButtonWidgets::Activate activate)
    : m_window(window), m_layer(layer), m_buttons(std::move(layer), std::move(activate)) {}

void CaptionKeyboard::Update(const std::vector<FrameButton>& buttons) {
    const KeyboardPlace before = Place();
    m_buttons.Update(buttons);
    // GTK leaves a window whose focused control went without any: the keys would go nowhere.
    if (before == KeyboardPlace::FrameButtons && Place() != KeyboardPlace::FrameButtons) {
        ReturnToPage();
    }
}

KeyboardPlace CaptionKeyboard::Place() const {
    return m_buttons.Holds(gtk_window_get_focus(m_window)) ? KeyboardPlace::FrameButtons : KeyboardPlace::Page;
}

void CaptionKeyboard::MoveTo(KeyboardPlace place) {
    if (place == Place()) {
        return;
    }
    if (place == KeyboardPlace::Page) {
        ReturnToPage();
        return;
    }
    const std::vector<GtkWidget*> buttons = m_buttons.LeftToRight();
    if (buttons.empty()) {
        return;
    }
    gtk_widget_grab_focus(buttons.front());
}

// The page is the client area's control, as when the window opened.
void CaptionKeyboard::ReturnToPage() {
    if (GtkWidget* page = m_layer->FirstFocusableNonButton()) {
        gtk_widget_grab_focus(page);
    } else {
        gtk_window_set_focus(m_window, nullptr);
    }
}

CaptionKeyboard::Step CaptionKeyboard::StepOf(const GdkEventKey& event) {
    switch (event.keyval) {
        case GDK_KEY_Tab:
        case GDK_KEY_KP_Tab: return (event.state & GDK_SHIFT_MASK) != 0 ? Step::Previous : Step::Next;
        case GDK_KEY_ISO_Left_Tab: return Step::Previous;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: return Step::Next;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: return Step::Previous;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home: return Step::First;
        case GDK_KEY_End:
        case GDK_KEY_KP_End: return Step::Last;
        // Up and Down would leave the caption for the page below it, a way out nobody
        // expects from a toolbar: they do nothing here.
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down: return Step::Stay;
        default: return Step::None;
    }
}

gboolean CaptionKeyboard::OnKeyPress(const GdkEventKey& event) {
    GtkWidget* focus = gtk_window_get_focus(m_window);
    if (!m_buttons.Holds(focus)) {
        return FALSE;
    }
    const Step step = StepOf(event);
    if (step == Step::None) {
        return FALSE;  // Space and Enter press the button; F6 and Escape are the owner's
    }
    const std::vector<GtkWidget*> buttons = m_buttons.LeftToRight();
    const auto at = std::ranges::find(buttons, focus);
    if (at == buttons.end()) {
        return FALSE;
    }
    const auto index = static_cast<std::size_t>(at - buttons.begin());
    std::size_t next = index;
    switch (step) {
        case Step::Next: next = (index + 1) % buttons.size(); break;
        case Step::Previous: next = (index + buttons.size() - 1) % buttons.size(); break;
        case Step::First: next = 0; break;
        case Step::Last: next = buttons.size() - 1; break;
        case Step::Stay:
        case Step::None: break;
    }
    if (next != index) {
        gtk_widget_grab_focus(buttons[next]);
    }
    return TRUE;
}

}  // namespace platform::gtk
