/*
 * Runs the launcher window: a layered, frameless window whose whole look is one picture, with the
 * control panel laid over it. OnCreate makes the panel, at most once per process, as an overlay on
 * this window. OnInitDialog then loads the artwork, or a plain fallback, premultiplies it, hands
 * it to the window and shows the panel. After that, OnMove keeps the panel on the launcher's
 * rectangle, OnHitTest makes the window draggable everywhere, and Enter and Escape are swallowed.
 */
#include "COrvexClientDlg.h"

#include "../platform/ProductName.h"
#include "../platform/Timeline.h"

#include "../skin/ResourceImageCache.h"
#include "CControllersDlg.h"

namespace {
// A second launcher in the same process gets no panel; ResetProcessStateForTests clears this flag.
bool g_controlPanelCreated = false;  // the panel is created at most once per process

platform::WindowDescription LauncherDescription() {
    platform::WindowDescription description;
    description.title = platform::kProductName;
    // The template's 319 x 200 dialog units; the picture decides the real size.
    description.size = DialogWindow::DialogUnitsToPixels(319, 200);
    description.style = platform::WindowStyle::Layered;
    return description;
}

// A plain dark picture keeps the launcher usable when its artwork is missing.
platform::Image FallbackBackground() {
    platform::Image image(COrvexClientDlg::kFallbackWidth, COrvexClientDlg::kFallbackHeight, true);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            std::uint8_t* pixel = image.PixelAt(x, y);
            pixel[0] = 0x1E;
            pixel[1] = 0x1A;
            pixel[2] = 0x18;
            // Full alpha, so premultiplying leaves each channel unchanged: c * 255 / 255 == c.
            pixel[3] = 0xFF;
        }
    }
    return image;
}
}  // namespace

COrvexClientDlg::COrvexClientDlg() : DialogWindow(LauncherDescription()) {}

COrvexClientDlg::~COrvexClientDlg() = default;

void COrvexClientDlg::OnCreate() {
    if (!g_controlPanelCreated) {
        m_pControlPanel = std::make_unique<CControllersDlg>();
        // The unique_ptr owns the panel; only the overlay window is attached to the launcher's
        // window.
        g_controlPanelCreated = true;
        m_pControlPanel->CreateOverlay(*GetWindow());
    }
}

bool COrvexClientDlg::OnInitDialog() {
    m_imgBackground = ResourceImageCache::LoadLauncherBackground(kBackgroundResourceId);
    // A missing or undecodable resource leaves the image null, which the fallback replaces.
    if (m_imgBackground.IsNull()) {
        m_imgBackground = FallbackBackground();
    }
    platform::Milestone("launcher picture decoded");
    DrawLayeredBackground();
    // The panel is absent in a second launcher, and its window may not exist yet.
    if (m_pControlPanel && m_pControlPanel->GetWindow() != nullptr) {
        m_pControlPanel->GetWindow()->ShowWindow(platform::ShowCommand::Show);
    }
    return true;
}

void COrvexClientDlg::PremultiplyInPlace(platform::Image& image) {
    for (int y = 0; y < image.Height(); ++y) {
        std::uint8_t* pixel = image.PixelAt(0, y);
        for (int x = 0; x < image.Width(); ++x, pixel += 4) {
            // Channel 3 is alpha, and each pixel takes 4 bytes in a row that starts at PixelAt(0,
            // y).
            const unsigned alpha = pixel[3];
            // Integer division rounds down: a value of 200 with alpha 128 gives 25600 / 255 = 100.
            pixel[0] = static_cast<std::uint8_t>(pixel[0] * alpha / 255);
            pixel[1] = static_cast<std::uint8_t>(pixel[1] * alpha / 255);
            pixel[2] = static_cast<std::uint8_t>(pixel[2] * alpha / 255);
        }
    }
}

void COrvexClientDlg::DrawLayeredBackground() {
    if (m_imgBackground.HasAlpha()) {
        // This changes m_imgBackground itself, so it must run once per loaded picture; a second
        // call would scale the colours by alpha again.
        PremultiplyInPlace(m_imgBackground);
        // The double-resolution copy, when present, gets the same treatment so both sizes blend
        // alike.
        if (platform::Image* fine = m_imgBackground.DoubleResolution()) {
            PremultiplyInPlace(*fine);
        }
    }
    GetWindow()->SetLayeredPicture(m_imgBackground);
    platform::Milestone("launcher picture set");
}

platform::KeyDisposition COrvexClientDlg::PreTranslateKeyDown(platform::Key key) {
    // Discarded before the dialog's default key handling sees them.
    if (key == platform::Key::Enter || key == platform::Key::Escape) {
        return platform::KeyDisposition::Discard;
    }
    return platform::KeyDisposition::DialogDefault;
}

// The client area answers as the caption: a press anywhere moves the launcher, except on
// the caption's close spot, which keeps its meaning.
platform::HitTestCode COrvexClientDlg::OnHitTest(platform::Point point) {
    return kCloseSpot.Contains(point) ? platform::HitTestCode::CloseButton : platform::HitTestCode::Caption;
}

void COrvexClientDlg::OnMove() {
    if (m_pControlPanel && m_pControlPanel->GetWindow() != nullptr) {
        // The overlay takes the launcher's whole window rectangle, so it stays exactly over the
        // picture.
        m_pControlPanel->GetWindow()->MoveWindow(GetWindow()->GetWindowRect());
    }
}

// The next OnCreate in this process creates a control panel again.
void COrvexClientDlg::ResetProcessStateForTests() { g_controlPanelCreated = false; }
