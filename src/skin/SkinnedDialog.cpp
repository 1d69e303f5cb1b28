/*
 * A dialog that paints its own caption and borders from a frame template image, and shapes the
 * window with a rounded region. It handles hit testing, frame painting, and the mouse and keyboard
 * for the caption buttons it keeps in m_buttons, keyed by command id. OnCreate, OnSize and
 * SetFullScreen each run the same steps: reshape the window, lay out the buttons from
 * CaptionButtonPlaces, publish them to the platform, repaint, and report the client area. In full
 * screen there is no frame, no region and no caption button, and the whole window is client area.
 */
#include "SkinnedDialog.h"

#include <algorithm>
#include <cmath>

#include "../platform/Platform.h"
#include "ResourceImageCache.h"

namespace {
// A point within kResizeGrip of an edge resizes that edge. If it is also within kCornerGrip of the
// adjacent edge, it resizes the corner.
constexpr int kResizeGrip = 5;
constexpr int kCornerGrip = 16;
// However narrow the window, the title keeps this many characters' room before the buttons.
constexpr int kTitleCharactersKept = 4;
constexpr int kTitleGap = 8;
// A text button is as wide as its face, at the least; its text keeps this much room to each edge.
constexpr int kFaceWidth = 40;
constexpr int kTextMargin = 8;

int FontPixels(const platform::FontSpec& font) {
    // Points are turned into pixels at 96 per inch. For example, 9 pt × 96 / 72 = 12 px.
    const double pixels = font.unit == platform::FontUnit::Pixels ? font.size : font.size * 96.0 / 72.0;
    return static_cast<int>(std::lround(pixels));
}

}  // namespace

SkinnedDialog::SkinnedDialog(platform::WindowDescription description, const FrameValues& values)
    : DialogWindow(std::move(description)), m_values(values) {
    m_nCaptionHeight = values.captionHeight;
    m_nBorderWidth = values.borderWidth;
    ResourceImageCache& cache = ResourceImageCache::Instance();
    for (int id : values.captionImageIds) {
        m_captionImages.push_back(cache.GetImage(id));
    }
    m_pFrameImage = cache.GetImage(values.frameTemplateId);
    // The system-menu rectangle is fixed at (15, 13), one small icon in size.
    m_rcSysMenu = {15, 13, 15 + kSmallIconSize, 13 + kSmallIconSize};
    m_smallIcon = cache.GetSmallIcon(platform::kApplicationIconId);
}

SkinnedDialog::~SkinnedDialog() = default;

CDUIButton& SkinnedDialog::AddCaptionButton(int id, const platform::Rect& rect,
                                            std::shared_ptr<const platform::Image> face, const std::string& text) {
    // The button is stored by copy, so the returned reference is the stored button, not this local
    // one. A button already stored under the same id is replaced.
    CDUIButton button;
    button.m_rect = rect;
    button.m_nID = id;
    button.m_pImage = std::move(face);
    button.m_strText = text;
    button.m_pOwner = GetWindow();
    m_buttons[id] = button;
    return m_buttons[id];
}

int SkinnedDialog::HitCaptionButton(platform::Point point) const {
    if (IsFullScreen()) {
        return -1;
    }
    // The first visible button in the map's order that contains the point wins, and −1 means none.
    for (const auto& [id, button] : m_buttons) {
        if (button.m_bVisible && button.m_rect.Contains(point)) {
            return id;
        }
    }
    return -1;
}

std::optional<platform::Rect> SkinnedDialog::CalcClientRect(const platform::Rect& proposed, int captionHeight,
                                                            int borderWidth) {
    // A window placed with all four coordinates at or below zero has no client rectangle of its
    // own.
    if (proposed.left <= 0 && proposed.top <= 0 && proposed.right <= 0 && proposed.bottom <= 0) {
        return std::nullopt;  // a minimised window's far-off place: the system's answer
    }
    // For example, a 400×300 window with a 30 px caption and a 4 px border gives a client
    // rectangle of {4, 30, 396, 296}.
    return platform::Rect{proposed.left + borderWidth, proposed.top + captionHeight, proposed.right - borderWidth,
                          proposed.bottom - borderWidth};
}

platform::Rect SkinnedDialog::ClientRectInWindow() const {
    return ClientRectFor(GetWindow() != nullptr ? GetWindow()->GetWindowRect().GetSize() : platform::Size{});
}

platform::Rect SkinnedDialog::ClientRectFor(platform::Size windowSize) const {
    const platform::Rect window{0, 0, windowSize.width, windowSize.height};
    if (IsFullScreen()) {
        return window;
    }
    // When CalcClientRect gives nothing, the whole window counts as client area.
    return CalcClientRect(window, m_nCaptionHeight, m_nBorderWidth).value_or(window);
}

platform::Region SkinnedDialog::RoundedWindowRegion(platform::Size size) {
    // The ellipse of the rounded corners spans 5 pixels; rows near the top and bottom lose
    // the pixels outside it. The rectangle reaches one pixel past the window on the right
    // and at the bottom, as the region handed to the window always has.
    constexpr double radius = 2.5;
    const int regionWidth = size.width + 1;
    const int regionHeight = size.height + 1;
    platform::Region region;
    for (int y = 0; y < size.height; ++y) {
        double inset = 0.0;
        const double centreY = y + 0.5;
        double dy = 0.0;
        // Top row: its centre is at 0.5, so dy is 2.0 and the inset is 2.5 − √(6.25 − 4) = 1. The
        // row starts at x 1. The second row's inset of about 0.21 rounds to 0.
        if (centreY < radius) {
            dy = radius - centreY;
        } else if (centreY > regionHeight - radius) {
            dy = centreY - (regionHeight - radius);
        }
        if (dy > 0.0) {
            inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
        }
        const int cut = static_cast<int>(std::lround(inset));
        const int left = cut;
        // The right end is clamped to the window's width, so a cut of 1 still ends the row at the
        // window's edge.
        const int right = std::min(size.width, regionWidth - cut);
        if (right > left) {
            region.push_back({left, y, right, y + 1});
        }
    }
    return region;
}

platform::HitTestCode SkinnedDialog::DefaultHitTest(platform::Point point) const {
    using platform::HitTestCode;
    const platform::Size size = GetWindow() != nullptr ? GetWindow()->GetWindowRect().GetSize() : platform::Size{};
    // With no window the size is zero, so every point is Nowhere.
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height) {
        return HitTestCode::Nowhere;
    }
    // A maximised window cannot be resized by its edges, so it goes straight to the caption and
    // client tests.
    const bool resizable = Description().resizing == platform::Resizing::Resizable && GetWindow() != nullptr &&
                           !GetWindow()->IsMaximized();
    if (resizable) {
        const bool left = point.x < kResizeGrip;
        const bool right = point.x >= size.width - kResizeGrip;
        const bool top = point.y < kResizeGrip;
        const bool bottom = point.y >= size.height - kResizeGrip;
        const bool nearLeft = point.x < kCornerGrip;
        const bool nearRight = point.x >= size.width - kCornerGrip;
        const bool nearTop = point.y < kCornerGrip;
        const bool nearBottom = point.y >= size.height - kCornerGrip;
        // Corners are tested before edges. For example, (2, 10) is near the left edge and near the
        // top, so it is TopLeft, while (2, 40) falls through to Left.
        if ((top && nearLeft) || (left && nearTop)) {
            return HitTestCode::TopLeft;
        }
        if ((top && nearRight) || (right && nearTop)) {
            return HitTestCode::TopRight;
        }
        if ((bottom && nearLeft) || (left && nearBottom)) {
            return HitTestCode::BottomLeft;
        }
        if ((bottom && nearRight) || (right && nearBottom)) {
            return HitTestCode::BottomRight;
        }
        if (top) {
            return HitTestCode::Top;
        }
        if (bottom) {
            return HitTestCode::Bottom;
        }
        if (left) {
            return HitTestCode::Left;
        }
        if (right) {
            return HitTestCode::Right;
        }
    }
    if (point.y < m_nCaptionHeight) {
        return HitTestCode::Caption;
    }
    // The side and bottom borders below the caption fall outside the client rectangle and answer
    // Nowhere.
    return ClientRectInWindow().Contains(point) ? HitTestCode::Client : HitTestCode::Nowhere;
}

void SkinnedDialog::DrawFrame(platform::Painter& painter) const {
    if (!m_pFrameImage || m_pFrameImage->IsNull()) {
        return;
    }
    const platform::Image& image = *m_pFrameImage;
    const platform::Size size = painter.SurfaceSize();
    const int W = size.width;
    const int H = size.height;
    const int C = m_nCaptionHeight;
    const int B = m_nBorderWidth;
    const int imgW = image.Width();
    const int imgH = image.Height();
    const auto box = [](int x, int y, int width, int height) { return platform::Rect{x, y, x + width, y + height}; };

    // The client area is taken out of the clip first, so no frame piece paints over the page.
    painter.ExcludeClip(box(B, C, W - 2 * B, H - C - B));
    // The bottom border, the side borders and the body are each stretched from small tiles of the
    // template. The side tiles are taken at the caption's bottom row.
    painter.DrawImage(image, box(0, H - B, W, B), box(C, imgH - B, B, B));
    painter.DrawImage(image, box(B, C, W - 2 * B, H - C - B), box(B + 5, C, 10, 10));
    painter.DrawImage(image, box(0, C, B, H - C - B), box(0, C, B, B));
    painter.DrawImage(image, box(W - B, C, B, H - C - B), box(imgW - B, C, B, B));
    // A 1-px column of the caption band is stretched across the full width first. The left and
    // right ends are then copied unscaled over it.
    painter.DrawImage(image, box(0, 0, W, C), box(m_values.bandColumnX, 0, 1, C));
    painter.DrawImage(image, box(0, 0, m_values.leftPartWidth, C), box(0, 0, m_values.leftPartWidth, C));
    painter.DrawImage(image, box(W - m_values.rightPartWidth, 0, m_values.rightPartWidth, C),
                      box(imgW - m_values.rightPartWidth, 0, m_values.rightPartWidth, C));

    if (m_smallIcon && !m_smallIcon->IsNull()) {
        painter.DrawImage(*m_smallIcon,
                          platform::Rect::FromPointSize(m_values.iconPosition, {kSmallIconSize, kSmallIconSize}),
                          {0, 0, m_smallIcon->Width(), m_smallIcon->Height()});
    }
    const std::string title = GetWindow() != nullptr ? GetWindow()->GetTitle() : std::string();
    if (!title.empty()) {
        painter.DrawText(title, m_values.titleFont, {255, 255, 255, 255}, m_values.titleOrigin);
    }
    const platform::Rect clip = painter.ClipBox();
    for (const auto& [id, button] : m_buttons) {
        // An empty clip box is treated as "paint everything".
        if (clip.IsEmpty() || clip.Intersects(button.m_rect)) {
            button.Draw(painter);
        }
    }
}

void SkinnedDialog::OnNcPaint(platform::Painter& painter) {
    if (IsFullScreen()) {
        // All client area: nothing of the frame may cover what fills it.
        const platform::Size size = painter.SurfaceSize();
        painter.ExcludeClip({0, 0, size.width, size.height});
        return;
    }
    DrawFrame(painter);
}

std::optional<platform::Color> SkinnedDialog::BodyColor() const {
    // Where DrawFrame takes the body from.
    const int x = m_nBorderWidth + 5;
    const int y = m_nCaptionHeight;
    // Returns nothing when the body tile's first pixel lies outside the image.
    if (!m_pFrameImage || x >= m_pFrameImage->Width() || y >= m_pFrameImage->Height()) {
        return std::nullopt;
    }
    const std::uint8_t* pixel = m_pFrameImage->PixelAt(x, y);
    // The pixel's bytes are in blue, green, red order, so bytes 2, 1 and 0 give red, green and
    // blue.
    return platform::Color{pixel[2], pixel[1], pixel[0], 255};
}

void SkinnedDialog::Repaint() {
    if (GetWindow() != nullptr) {
        GetWindow()->RepaintFrame();
    }
}

void SkinnedDialog::ShowPageTitle(const std::string& title) {
    // This needs a window, since GetWindow is not checked here.
    GetWindow()->SetTitle(title);
    Repaint();
}

void SkinnedDialog::OnCreate() {
    // The client background takes the frame body's colour, so the page area matches the painted
    // frame.
    if (const auto body = BodyColor()) {
        GetWindow()->SetClientBackground(*body);
    }
    CreateCaptionButtons(GetWindow()->GetWindowRect().Width());
    // The window's first size: region and final button places before it is shown.
    OnSize(platform::SizeType::Restored, GetWindow()->GetWindowRect().GetSize());
}

platform::HitTestCode SkinnedDialog::OnHitTest(platform::Point point) {
    if (IsFullScreen()) {
        return ClientRectInWindow().Contains(point) ? platform::HitTestCode::Client : platform::HitTestCode::Nowhere;
    }
    const int id = HitCaptionButton(point);
    if (id != -1) {
        // A button that has its own hit code is reported with that code. Otherwise its area is
        // hit-tested like the rest of the frame.
        if (const auto code = ButtonHitCode(id)) {
            return *code;
        }
        return DefaultHitTest(point);
    }
    if (m_rcSysMenu.Contains(point)) {
        return platform::HitTestCode::SystemMenu;
    }
    return DefaultHitTest(point);
}

void SkinnedDialog::OnNcMouseMove(platform::HitTestCode, platform::Point point) {
    // The platform reports the pointer leaving the frame once it is tracked.
    m_bTrackingMouse = true;
    const int id = HitCaptionButton(point);
    // Nothing changes, and nothing repaints, while the pointer stays over the same button or over
    // none.
    if (id == m_nHotButton) {
        return;
    }
    if (m_nHotButton != -1) {
        // The old button loses hover and any press before the new one becomes hot.
        m_buttons[m_nHotButton].StopBeingHot();
        m_nHotButton = -1;
    }
    if (id != -1) {
        m_nHotButton = id;
        m_buttons[id].BecomeHot();
    }
    Repaint();
}

void SkinnedDialog::OnNcMouseLeave() {
    m_bTrackingMouse = false;
    // Clearing the hot id makes the next move over any button count as entering it.
    if (m_nHotButton != -1) {
        m_buttons[m_nHotButton].StopBeingHot();
        m_nHotButton = -1;
    }
}

platform::NcHandling SkinnedDialog::OnNcLButtonDown(platform::HitTestCode, platform::Point point) {
    const int id = HitCaptionButton(point);
    if (id != -1) {
        // Only the button is pressed here; the click is decided on release.
        m_buttons[id].Press();
        Repaint();
        return platform::NcHandling::Handled;
    }
    if (m_rcSysMenu.Contains(point) && !IsFullScreen()) {
        GetWindow()->ShowSystemMenu(point);
        return platform::NcHandling::Handled;
    }
    // Other frame areas, such as the caption, are left to the platform.
    return platform::NcHandling::DefaultProcessing;
}

platform::NcHandling SkinnedDialog::OnNcLButtonUp(platform::HitTestCode, platform::Point point) {
    const int id = HitCaptionButton(point);
    if (id == -1) {
        return platform::NcHandling::DefaultProcessing;
    }
    // DispatchButtonRelease gets the release first. If it handles it, the generic path and the
    // repaint are skipped.
    if (!DispatchButtonRelease(id)) {
        // A release over a button other than the pressed one finds that button unpressed, so no
        // command is posted.
        if (m_buttons[id].GenericRelease() && GetWindow() != nullptr) {
            GetWindow()->PostCommand(id);
        }
        Repaint();
    }
    return platform::NcHandling::Handled;
}

void SkinnedDialog::OnActivate(bool) { Repaint(); }

platform::Size SkinnedDialog::OnGetMinTrackSize(platform::Size systemMinimum) {
    // The system's minimum knows nothing of the painted caption: narrower, its buttons would
    // slide over the title, the icon and each other.
    return {std::max(systemMinimum.width, NarrowestCaptionWidth()), m_nCaptionHeight + m_nBorderWidth};
}

int SkinnedDialog::NarrowestCaptionWidth() const {
    // The buttons keep their distance from the right edge whatever the width; any width
    // measures it. The platform asks before the buttons exist, so this uses the places only.
    const int probeWidth = std::max(1, Description().size.width);
    int buttonsReach = 0;
    // For example, at probe width 800 with buttons starting at 700 and 740, buttonsReach is 100.
    for (const CaptionButtonPlace& place : CaptionButtonPlaces(probeWidth)) {
        buttonsReach = std::max(buttonsReach, probeWidth - place.rect.left);
    }
    // With a 9-pt title font (12 px) starting at x 30, the title keeps room up to 30 + 4 × 12 =
    // 78.
    const int titleEnd = m_values.titleOrigin.x + kTitleCharactersKept * FontPixels(m_values.titleFont);
    const int iconEnd = m_values.iconPosition.x + kSmallIconSize;
    return std::max(titleEnd, iconEnd) + kTitleGap + buttonsReach;
}

int SkinnedDialog::CaptionTextButtonWidth(const std::string& text) {
    // For example, text 50 px wide gives 50 + 16 = 66; text 20 px wide gives the minimum of 40.
    return std::max(kFaceWidth, platform::Current().Ui().TextWidth(text, CDUIButton::TextFont()) + 2 * kTextMargin);
}

void SkinnedDialog::LayoutCaptionButtons(int windowWidth) {
    for (const CaptionButtonPlace& place : CaptionButtonPlaces(windowWidth)) {
        // Ids with no stored button are skipped by MoveButton.
        MoveButton(place.id, place.rect);
    }
}

void SkinnedDialog::OnSize(platform::SizeType type, platform::Size size) {
    // A minimised or hidden window keeps its old region.
    if (type != platform::SizeType::Minimized && type != platform::SizeType::MaxHide) {
        ShapeWindow(size);
    }
    if (type == platform::SizeType::Restored || type == platform::SizeType::Maximized) {
        m_shownSize = type;
    }
    // Buttons are laid out and published for every kind of size change. Only restored and
    // maximised sizes repaint and report the new client area.
    LayoutCaptionButtons(size.width);
    PublishCaptionButtons();
    if (type == platform::SizeType::Restored || type == platform::SizeType::Maximized) {
        Repaint();
        OnClientAreaChanged(ClientRectFor(size));
    }
}

void SkinnedDialog::ShapeWindow(platform::Size windowSize) {
    // Rounded corners would show the desktop at the corners of the screen.
    m_rgnWindow = IsFullScreen() ? platform::Region{} : RoundedWindowRegion(windowSize);
    GetWindow()->SetWindowRegion(m_rgnWindow);
}

void SkinnedDialog::SetFullScreen(platform::FullScreen state) {
    if (state == m_fullScreen || GetWindow() == nullptr) {
        return;
    }
    m_fullScreen = state;
    // Any hot or pressed state is dropped first, since the buttons are about to move or disappear.
    OnNcMouseLeave();
    GetWindow()->SetFullScreen(state);
    // The window's size may not change (a maximised window on a screen without panels), so
    // the frame is fitted at once; the size the window manager gives follows as OnSize.
    const platform::Size size = GetWindow()->GetWindowRect().GetSize();
    ShapeWindow(size);
    LayoutCaptionButtons(size.width);
    PublishCaptionButtons();
    Repaint();
    OnClientAreaChanged(ClientRectFor(size));
}

void SkinnedDialog::PublishCaptionButtons() {
    if (GetWindow() == nullptr) {
        return;
    }
    std::vector<platform::FrameButton> published;
    for (const auto& [id, button] : m_buttons) {
        // In full screen the list is empty, so the platform sees no caption buttons; hidden
        // buttons are never listed.
        if (button.m_bVisible && !IsFullScreen()) {
            published.push_back({id, button.m_rect, CaptionButtonName(button)});
        }
    }
    GetWindow()->SetFrameButtons(published);
}

// A key or an assistive technology pressed the button: what a click on it does. The visit
// to the caption ends with it: the keys go back to the page, so that the next Space plays.
void SkinnedDialog::OnFrameButtonActivate(int id) {
    const auto found = m_buttons.find(id);
    // Unknown or hidden buttons, and any button in full screen, are ignored.
    if (found == m_buttons.end() || !found->second.m_bVisible || IsFullScreen()) {
        return;
    }
    if (GetWindow() != nullptr) {
        GetWindow()->SetKeyboardPlace(platform::KeyboardPlace::Page);
    }
    if (DispatchButtonRelease(id)) {
        return;
    }
    // Press and release run back to back, so an enabled button always toggles and posts its
    // command. For a disabled one, both calls do nothing.
    found->second.Press();
    if (found->second.GenericRelease() && GetWindow() != nullptr) {
        GetWindow()->PostCommand(id);
    }
    Repaint();
}

platform::KeyDisposition SkinnedDialog::PreTranslateKeyDown(platform::Key key) {
    using platform::KeyboardPlace;
    platform::Window* window = GetWindow();
    const bool onCaption = window != nullptr && window->GetKeyboardPlace() == KeyboardPlace::FrameButtons;
    // F6 switches the keys between the page and the caption buttons, in either direction. In full
    // screen it goes on to SendEnterAndEscapeToPage.
    if (key == platform::Key::F6 && window != nullptr && !IsFullScreen()) {
        // A game may use F6 itself: its page sees it first, and only what the page leaves
        // comes back (OnF6LeftByPage) to take the keys to the caption.
        if (!onCaption && PageSeesKeysFirst()) {
            return platform::KeyDisposition::DispatchToTarget;
        }
        window->SetKeyboardPlace(onCaption ? KeyboardPlace::Page : KeyboardPlace::FrameButtons);
        return platform::KeyDisposition::Discard;
    }
    // Escape only leaves the caption; in the page it goes on like any other key.
    if (key == platform::Key::Escape && onCaption) {
        window->SetKeyboardPlace(KeyboardPlace::Page);
        return platform::KeyDisposition::Discard;
    }
    return SendEnterAndEscapeToPage(key);
}

void SkinnedDialog::OnF6LeftByPage() {
    // In full screen the window has no caption buttons to take the keys: they stay in the page.
    if (GetWindow() != nullptr) {
        GetWindow()->SetKeyboardPlace(platform::KeyboardPlace::FrameButtons);
    }
}

void SkinnedDialog::MoveButton(int id, const platform::Rect& rect) {
    const auto found = m_buttons.find(id);
    if (found == m_buttons.end()) {
        return;
    }
    CDUIButton& button = found->second;
    // The icon moves by the same offset as the button. For example, moving the left edge from 700
    // to 650 moves the icon 50 px left.
    button.m_ptIcon.x += rect.left - button.m_rect.left;
    button.m_ptIcon.y += rect.top - button.m_rect.top;
    button.m_rect = rect;
}

void SkinnedDialog::OnSysCommand(SystemCommand command) {
    // Every command except Close repaints the frame before it runs.
    if (command != SystemCommand::Close) {
        Repaint();
    }
    // The window is used without a null check, except through Close, which goes to
    // OnCloseRequested.
    platform::Window* window = GetWindow();
    switch (command) {
        case SystemCommand::Close: OnCloseRequested(); break;
        case SystemCommand::Maximize: window->ShowWindow(platform::ShowCommand::Maximize); break;
        case SystemCommand::Restore: window->ShowWindow(platform::ShowCommand::Restore); break;
        case SystemCommand::Minimize: window->ShowWindow(platform::ShowCommand::Minimize); break;
        case SystemCommand::Move: window->BeginKeyboardDrag(platform::KeyboardDrag::Move); break;
        case SystemCommand::Size: window->BeginKeyboardDrag(platform::KeyboardDrag::Size); break;
    }
}
