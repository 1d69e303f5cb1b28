#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "../../Window.h"
#include "FrameButtonWidgets.h"

namespace platform::gtk {

class ControlLayer;

// A skinned window's frame buttons as the keyboard reaches them. They stay outside the Tab
// order of the page, so that a game's Tab and Space never land on them; the owner sends the
// keys over (F6) and back. While one has the keys, Tab, Shift+Tab and the arrows go round
// the buttons as along a toolbar, and Space and Enter press it.
class CaptionKeyboard {
public:
    CaptionKeyboard(GtkWindow* window, std::shared_ptr<ControlLayer> layer, FrameButtonWidgets::Activate activate);
    CaptionKeyboard(const CaptionKeyboard&) = delete;
    CaptionKeyboard& operator=(const CaptionKeyboard&) = delete;

    // The frame's buttons as they are now; if the one with the keys goes, they go back to the page.
    void Update(const std::vector<FrameButton>& buttons);
    void MoveTo(KeyboardPlace place);
    KeyboardPlace Place() const;
    // A key pressed in the window, before anybody else sees it: TRUE when it moved the keys
    // along the caption.
    gboolean OnKeyPress(const GdkEventKey& event);

private:
    // Where a key moves the keys along the caption; None: it is not a move.
    enum class Step { Next, Previous, First, Last, Stay, None };
    static Step StepOf(const GdkEventKey& event);
    void ReturnToPage();

    GtkWindow* m_window;
    std::shared_ptr<ControlLayer> m_layer;
    FrameButtonWidgets m_buttons;
};

}  // namespace platform::gtk
