#include "SignInPage.h"

#include "LauncherGold.h"

namespace e2e {

namespace {

// Where the sign-in button's gold shows, off its text.
constexpr layout::Point kButtonGold{layout::kLoginButton.x - 60, layout::kLoginButton.y - 8};

// The page's fields are 34 px high around their centres; a focused one has a gold border.
constexpr int kFieldHalfHeight = 17;

}  // namespace

ScreenPoint SignInPage::OnScreen(layout::Point inPage) const {
    const layout::Point inLauncher = layout::PageInLauncher(inPage);
    return {m_launcherTopLeft.x + inLauncher.x * m_scale, m_launcherTopLeft.y + inLauncher.y * m_scale};
}

::testing::AssertionResult SignInPage::WaitUntilShown(const std::filesystem::path& file,
                                                      std::chrono::milliseconds timeout) const {
    const ScreenPoint gold = OnScreen(kButtonGold);
    const auto shot = m_display.WaitForPixel(gold.x, gold.y, IsLauncherGold, file, timeout);
    if (!shot) return ::testing::AssertionFailure() << "no screenshot could be taken into " << file.string();
    const Rgb seen = shot->Pixel(gold.x, gold.y);
    if (IsLauncherGold(seen)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no sign-in page: " << seen.Hex() << " at " << gold.x << "," << gold.y
                                         << " where its button's gold belongs; see " << file.string();
}

bool SignInPage::Click(layout::Point control) const { return m_display.ClickAt(OnScreen(control)); }

bool SignInPage::FieldFocused(const ScreenImage& shot, layout::Point field) const {
    // The top border, give or take a pixel of rounding at other scales.
    const ScreenPoint left = OnScreen({field.x - 20, field.y - kFieldHalfHeight - 1});
    const PixelRect border{left.x, left.y, 40 * m_scale, 3 * m_scale};
    return shot.CountMatching(border, IsLauncherGold) > 0;
}

bool SignInPage::FillInDemoAccount() const {
    // The engine takes keys and clicks in two queues, and a click may overtake keys typed
    // before it. So the keys start once the click has focused the account field, go on by
    // Tab, which keeps their order, and end by Tab out of the password field: once neither
    // field is focused, every key has landed and the next click cannot take any.
    const auto file = m_display.LogDirectory() / "sign-in-form.png";
    const auto accountFocused = [&](const ScreenImage& shot) { return FieldFocused(shot, layout::kAccountField); };
    const auto bothLeft = [&](const ScreenImage& shot) {
        return !FieldFocused(shot, layout::kAccountField) && !FieldFocused(shot, layout::kPasswordField);
    };
    if (!Click(layout::kAccountField)) return false;
    const auto focused = m_display.WaitForScreen(accountFocused, file);
    if (!focused || !accountFocused(*focused)) return false;
    if (!(m_display.Type(kAccount) && m_display.Key("Tab") && m_display.Type(kPassword) && m_display.Key("Tab"))) {
        return false;
    }
    const auto typed = m_display.WaitForScreen(bothLeft, file);
    return typed && bothLeft(*typed);
}

bool SignInPage::Enter(Entry how) const {
    if (how == Entry::QuickEnter) return Click(layout::kQuickEnterButton);
    return FillInDemoAccount() && Click(layout::kLoginButton);
}

}  // namespace e2e
