#include "SignInPage.h"

#include "LauncherGold.h"

namespace e2e {

namespace {

// Where the sign-in button's gold shows, off its text.
constexpr layout::Point kButtonGold{layout::kLoginButton.x - 60, layout::kLoginButton.y - 8};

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

bool SignInPage::FillInDemoAccount() const {
    return Click(layout::kAccountField) && m_display.Type(kAccount) && Click(layout::kPasswordField) &&
           m_display.Type(kPassword);
}

bool SignInPage::Enter(Entry how) const {
    if (how == Entry::QuickEnter) return Click(layout::kQuickEnterButton);
    return FillInDemoAccount() && Click(layout::kLoginButton);
}

}  // namespace e2e
