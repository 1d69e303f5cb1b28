/*
 * Draws a skinned button from a face image that holds equal-width frames side by side, one per
 * state. The owning dialog calls BecomeHot, StopBeingHot, Press and GenericRelease as the pointer
 * moves and clicks. These calls change the state flags, and FrameIndex maps the flags to a frame.
 * Every state method does nothing while the button is disabled. Draw paints the face, then an
 * optional icon, then centred text.
 */
#include "CDUIButton.h"

namespace {
// A button wider than its face (a longer word) keeps the face's ends as they are: only the plain
// middle stretches. One no wider is drawn from the whole face, as the faces were drawn before.
constexpr int kFaceEnd = 3;
}  // namespace

// Priority is disabled, then highlight, then pressed, then hover. Frame 3 is disabled, 1 is
// highlight or hover, 2 is pressed and 0 is normal. A state whose frame the strip lacks falls
// through: with two frames, a pressed button under the pointer shows frame 1.
int CDUIButton::FrameIndex() const {
    if (m_bDisabled && m_nFrameCount >= 4) {
        return 3;
    }
    if (m_bHighlight && m_nFrameCount >= 2) {
        return 1;
    }
    if (m_bPressed && m_nFrameCount >= 3) {
        return 2;
    }
    if (m_bHover) {
        return m_nFrameCount >= 2 ? 1 : 0;
    }
    return 0;
}

const platform::FontSpec& CDUIButton::TextFont() {
    static const platform::FontSpec font{"Tahoma", 9.0, platform::FontUnit::Points, 400};
    return font;
}

void CDUIButton::Draw(platform::Painter& painter) const {
    if (!m_bVisible) {
        return;
    }
    if (m_pImage && !m_pImage->IsNull() && m_nFrameCount > 0) {
        // The division is done in unsigned arithmetic, and leftover columns are dropped. For
        // example, a face 121 px wide with 4 frames gives frames 30 px wide.
        const int frameWidth = static_cast<int>(static_cast<unsigned>(m_pImage->Width()) / m_nFrameCount);
        const platform::Rect source{frameWidth * FrameIndex(), 0, frameWidth * (FrameIndex() + 1), m_pImage->Height()};
        // When the whole frame is used, it is scaled to the button's rectangle. The three-piece
        // path needs a frame wider than both 3-px ends together.
        if (m_rect.Width() <= frameWidth || frameWidth <= 2 * kFaceEnd) {
            painter.DrawImage(*m_pImage, m_rect, source);
        } else {
            const auto columns = [](const platform::Rect& rect, int left, int right) {
                return platform::Rect{left, rect.top, right, rect.bottom};
            };
            painter.DrawImage(*m_pImage, columns(m_rect, m_rect.left, m_rect.left + kFaceEnd),
                              columns(source, source.left, source.left + kFaceEnd));
            painter.DrawImage(*m_pImage, columns(m_rect, m_rect.left + kFaceEnd, m_rect.right - kFaceEnd),
                              columns(source, source.left + kFaceEnd, source.right - kFaceEnd));
            painter.DrawImage(*m_pImage, columns(m_rect, m_rect.right - kFaceEnd, m_rect.right),
                              columns(source, source.right - kFaceEnd, source.right));
        }
    }
    platform::Rect layout = m_rect;
    if (m_pIcon && !m_pIcon->IsNull()) {
        painter.DrawImageAt(*m_pIcon, m_ptIcon);
        // The text box starts right of the icon and is narrowed by the icon's width plus 2 px.
        layout.left = m_ptIcon.x + m_pIcon->Width();
        layout.right = layout.left + (m_rect.Width() - m_pIcon->Width() - 2);
    }
    if (m_strText.empty()) {
        return;
    }
    // Only the low byte of each colour field is used.
    platform::Color color{static_cast<std::uint8_t>(m_nTextRed & 0xFF), static_cast<std::uint8_t>(m_nTextGreen & 0xFF),
                          static_cast<std::uint8_t>(m_nTextBlue & 0xFF), 255};
    if (m_bDisabled) {
        color = {0x80, 0x80, 0x80, 0xFF};
    }
    painter.DrawTextCentered(m_strText, TextFont(), color, layout);
}

void CDUIButton::BecomeHot() {
    if (!m_bDisabled) {
        m_bHover = true;
    }
}

// Leaving also cancels a press, so releasing the button elsewhere later does not count as a click.
void CDUIButton::StopBeingHot() {
    if (!m_bDisabled) {
        m_bHover = false;
        m_bPressed = false;
    }
}

void CDUIButton::Press() {
    if (!m_bDisabled) {
        m_bPressed = true;
        m_bHighlight = false;
    }
}

// Returns true only when the button was pressed while enabled. The owner posts the command only
// then; each such release toggles m_bChecked.
bool CDUIButton::GenericRelease() {
    if (m_bDisabled || !m_bPressed) {
        return false;
    }
    m_bPressed = false;
    m_bChecked = !m_bChecked;
    return true;
}
