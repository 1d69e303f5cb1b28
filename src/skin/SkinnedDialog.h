#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../app/DialogWindow.h"
#include "../platform/Image.h"
#include "../platform/Painter.h"
#include "CDUIButton.h"
#include "FrameValues.h"

using platform::SystemCommand;

// A dialog whose whole frame is drawn by the program: a caption band and thin edges cut
// from a template picture, the title, the small icon and the caption buttons.
class SkinnedDialog : public DialogWindow {
public:
    SkinnedDialog(platform::WindowDescription description, const FrameValues& values);
    ~SkinnedDialog() override;

    // Frame state.
    int m_nCaptionHeight = 0;
    int m_nBorderWidth = 0;
    std::shared_ptr<const platform::Image> m_pFrameImage;
    std::map<int, CDUIButton> m_buttons;
    int m_nHotButton = -1;
    bool m_bTrackingMouse = false;
    platform::Region m_rgnWindow;
    std::vector<std::shared_ptr<const platform::Image>> m_captionImages;
    platform::Rect m_rcSysMenu;

    CDUIButton& AddCaptionButton(int id, const platform::Rect& rect, std::shared_ptr<const platform::Image> face,
                                 const std::string& text = {});
    int HitCaptionButton(platform::Point point) const;
    void DrawFrame(platform::Painter& painter) const;
    // The caption buttons and the window menu both end here.
    void OnSysCommand(SystemCommand command) override;

    // The client rectangle for a proposed window rectangle; nullopt leaves it to the system.
    static std::optional<platform::Rect> CalcClientRect(const platform::Rect& proposed, int captionHeight,
                                                        int borderWidth);
    // The client area of the window as it is now (the whole window in full screen).
    platform::Rect ClientRectInWindow() const;
    // A rounded rectangle (0, 0, W + 1, H + 1) with corner ellipses of 5, as rows of pixels.
    static platform::Region RoundedWindowRegion(platform::Size size);
    const FrameValues& Values() const { return m_values; }
    // The colour of the frame's body as the template has it, for what fills the client
    // area before it has drawn; nullopt without a template.
    std::optional<platform::Color> BodyColor() const;

    // In full screen the whole window is client area: no caption, edges or buttons, nothing
    // of the frame painted, and what fills the client area fills the window. Leaving it
    // brings the frame back as it was.
    void SetFullScreen(platform::FullScreen state);
    bool IsFullScreen() const { return m_fullScreen == platform::FullScreen::On; }

    // Frame messages.
    platform::HitTestCode OnHitTest(platform::Point point) override;
    void OnNcPaint(platform::Painter& painter) override;
    void OnNcMouseMove(platform::HitTestCode code, platform::Point point) override;
    void OnNcMouseLeave() override;
    platform::NcHandling OnNcLButtonDown(platform::HitTestCode code, platform::Point point) override;
    platform::NcHandling OnNcLButtonUp(platform::HitTestCode code, platform::Point point) override;
    void OnActivate(bool active) override;
    void OnFrameButtonActivate(int id) override;
    // The caption's buttons are outside the page's Tab order, so that a game's Space never
    // presses one: F6 takes the keys from the page to the caption and back, Escape from the
    // caption back to the page. Enter and Escape otherwise go to the page. Where the page sees
    // keys first, F6 goes to it, and to the caption only when the page leaves it
    // (OnF6LeftByPage). Full screen has no caption: F6 is the page's then.
    platform::KeyDisposition PreTranslateKeyDown(platform::Key key) override;
    platform::Size OnGetMinTrackSize(platform::Size systemMinimum) override;
    void OnSize(platform::SizeType type, platform::Size size) override;

protected:
    void OnCreate() override;
    void Repaint();
    // The caption becomes the page's title (empty when it has none).
    void ShowPageTitle(const std::string& title);
    // Per-window parts.
    virtual void CreateCaptionButtons(int windowWidth) = 0;
    struct CaptionButtonPlace {
        int id;
        platform::Rect rect;
    };
    // Where the caption buttons go in a window this wide.
    virtual std::vector<CaptionButtonPlace> CaptionButtonPlaces(int windowWidth) const = 0;
    virtual std::optional<platform::HitTestCode> ButtonHitCode(int id) const = 0;
    // A release over a button: true when the window acted on it itself.
    virtual bool DispatchButtonRelease(int id) = 0;
    // What the keyboard and assistive technologies call a button: its text, unless the
    // window names its glyph buttons.
    virtual std::string CaptionButtonName(const CDUIButton& button) const { return button.m_strText; }
    // Tells the window where the buttons are and what they are called now.
    void PublishCaptionButtons();
    // Whether the window was last shown maximised, as its size handler heard.
    bool ShownMaximized() const { return m_shownSize == platform::SizeType::Maximized; }
    // How wide a caption button with this text is: the face's own width, or wider where the
    // text needs it (English words are longer than their Chinese).
    static int CaptionTextButtonWidth(const std::string& text);
    // Whether the keys in the client area reach a page that sees F6 before the window does;
    // without one F6 goes to the caption at once.
    virtual bool PageSeesKeysFirst() const { return false; }
    // The page saw F6 and did not cancel it: the keys go to the caption.
    void OnF6LeftByPage();
    // The client area changed; place what fills it.
    virtual void OnClientAreaChanged(const platform::Rect&) {}
    // The answer of the system's own hit test, from the window's styles.
    platform::HitTestCode DefaultHitTest(platform::Point point) const;
    void MoveButton(int id, const platform::Rect& rect);

private:
    void LayoutCaptionButtons(int windowWidth);
    platform::Rect ClientRectFor(platform::Size windowSize) const;
    void ShapeWindow(platform::Size windowSize);
    // Room for the icon, the title's first characters and every caption button side by side.
    int NarrowestCaptionWidth() const;

    FrameValues m_values;
    std::shared_ptr<const platform::Image> m_smallIcon;
    platform::SizeType m_shownSize = platform::SizeType::Restored;
    platform::FullScreen m_fullScreen = platform::FullScreen::Off;
};
