#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../Image.h"
#include "../ImageButton.h"
#include "../WebView.h"
#include "../Window.h"
#include "../WindowEvents.h"

namespace platform::headless {

class HeadlessUserInterface;
class HeadlessWebView;
class HeadlessWindow;

class HeadlessImageButton final : public ImageButton {
public:
    HeadlessImageButton(HeadlessWindow& owner, int id, const Image& normal, const Image& pressed,
                        std::string accessibleName);
    ~HeadlessImageButton() override;
    int Id() const override { return m_id; }
    void MoveWindow(const Rect& rect) override { m_rect = rect; }
    Rect GetRect() const override { return m_rect; }
    void SetSize(Size size) override { m_rect = Rect::FromPointSize(m_rect.TopLeft(), size); }
    Size NormalImageSize() const { return m_normalSize; }
    Size PressedImageSize() const { return m_pressedSize; }
    const std::string& AccessibleName() const { return m_accessibleName; }
    // The user clicks it: the window's handler gets the command.
    void Click();
    void Detach() { m_owner = nullptr; }

private:
    HeadlessWindow* m_owner;
    int m_id;
    Size m_normalSize;
    Size m_pressedSize;
    std::string m_accessibleName;
    Rect m_rect;
};

// A window in memory: it records what the core asked of it and lets a test act as the
// user and the window manager.
class HeadlessWindow final : public Window {
public:
    HeadlessWindow(HeadlessUserInterface& ui, WindowDescription description, WindowEvents& events,
                   HeadlessWindow* owner);
    ~HeadlessWindow() override;

    DialogResult RunModal() override;
    void EndModal(DialogResult result) override;
    void Destroy() override;
    void SetTitle(const std::string& title) override { m_title = title; }
    std::string GetTitle() const override { return m_title; }
    Rect GetWindowRect() const override;
    void MoveWindow(const Rect& rect) override;
    void ShowWindow(ShowCommand command) override;
    bool IsVisible() const override { return m_visible; }
    bool IsMaximized() const override { return m_maximized; }
    void CenterOnScreen() override;
    void SetForeground() override { ++m_foregroundCount; }
    // Out of full screen, its views' pages leave theirs too, as the engine's views do.
    void SetFullScreen(FullScreen state) override;
    void SetLayeredPicture(const Image& premultiplied) override;
    void RepaintFrame() override { ++m_frameRepaints; }
    void SetWindowRegion(const Region& region) override { m_region = region; ++m_regionChanges; }
    void ShowSystemMenu(Point windowPoint) override { m_systemMenuPoints.push_back(windowPoint); }
    void PostCommand(int id) override { m_postedCommands.push_back(id); }
    void BeginKeyboardDrag(KeyboardDrag drag) override { m_keyboardDrags.push_back(drag); }
    void SetClientBackground(Color color) override { m_clientBackground = color; }
    std::unique_ptr<Window> CreateOverlayLayer(WindowEvents& events) override;
    // Without buttons, the keys that were on them go back to the page, as on the real backend.
    void SetFrameButtons(const std::vector<FrameButton>& buttons) override;
    void SetKeyboardPlace(KeyboardPlace place) override;
    KeyboardPlace GetKeyboardPlace() const override { return m_keyboardPlace; }
    std::unique_ptr<ImageButton> CreateImageButton(int id, const Image& normal, const Image& pressed,
                                                   const std::string& accessibleName) override;
    std::unique_ptr<WebView> CreateWebView(WebViewEvents& events) override;

    // What a test can do and see.
    WindowEvents& Events() { return m_events; }
    const WindowDescription& Description() const { return m_description; }
    bool IsDestroyed() const { return m_destroyed; }
    bool IsModalRunning() const { return m_modalRunning; }
    const std::optional<Image>& LayeredPicture() const { return m_layeredPicture; }
    int ForegroundCount() const { return m_foregroundCount; }
    FullScreen FullScreenState() const { return m_fullScreen; }
    HeadlessWindow* Overlay() const { return m_overlay; }
    HeadlessWebView* WebViewAt(std::size_t index) const;
    HeadlessImageButton* ButtonWithId(int id) const;
    int FrameRepaints() const { return m_frameRepaints; }
    const Region& WindowRegion() const { return m_region; }
    int RegionChanges() const { return m_regionChanges; }
    const std::vector<Point>& SystemMenuPoints() const { return m_systemMenuPoints; }
    const std::vector<KeyboardDrag>& KeyboardDrags() const { return m_keyboardDrags; }
    const std::optional<Color>& ClientBackground() const { return m_clientBackground; }
    const std::vector<FrameButton>& FrameButtons() const { return m_frameButtons; }
    // The user presses a frame button with the keyboard (or an assistive technology does):
    // the press reaches the window once the current event is over.
    void ActivateFrameButton(int id) { m_pressedFrameButtons.push_back(id); }
    void DeliverFrameButtonPresses();
    // Posted commands arrive when the current event is over.
    void DeliverPostedCommands();
    const std::vector<int>& PostedCommands() const { return m_postedCommands; }
    void SetOwnerWindow(HeadlessWindow* owner) { m_ownerWindow = owner; }
    HeadlessWindow* OwnerWindow() const { return m_ownerWindow; }
    // The window manager resizes the window (a restored one no smaller than its minimum);
    // the window reports the new size.
    void ResizeTo(Size size, SizeType type = SizeType::Restored);
    // The window manager moves the window (a drag); the window reports the move.
    void DragTo(Point topLeft);
    // A key press as the dialog framework routes it.
    void PressKey(Key key);
    void Forget(HeadlessWebView* view);
    void Forget(HeadlessImageButton* button);
    void ForgetOverlay() { m_overlay = nullptr; }

private:
    HeadlessUserInterface& m_ui;
    WindowDescription m_description;
    WindowEvents& m_events;
    HeadlessWindow* m_owner;
    HeadlessWindow* m_overlay = nullptr;
    std::string m_title;
    Rect m_rect;
    bool m_visible = false;
    bool m_maximized = false;
    FullScreen m_fullScreen = FullScreen::Off;
    bool m_destroyed = false;
    bool m_modalRunning = false;
    std::optional<DialogResult> m_endResult;
    int m_foregroundCount = 0;
    std::optional<Image> m_layeredPicture;
    int m_frameRepaints = 0;
    Region m_region;
    int m_regionChanges = 0;
    std::vector<Point> m_systemMenuPoints;
    std::vector<KeyboardDrag> m_keyboardDrags;
    std::optional<Color> m_clientBackground;
    std::vector<FrameButton> m_frameButtons;
    KeyboardPlace m_keyboardPlace = KeyboardPlace::Page;
    std::vector<int> m_postedCommands;
    std::vector<int> m_pressedFrameButtons;
    HeadlessWindow* m_ownerWindow = nullptr;
    std::vector<HeadlessWebView*> m_webViews;
    std::vector<HeadlessImageButton*> m_buttons;
};

}  // namespace platform::headless
