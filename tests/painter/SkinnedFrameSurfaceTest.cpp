// The skinned window's frame as the GTK backend copies it onto the window: painted for
// damage that reaches the frame, left alone for damage inside the client area (a game's
// every frame).
#include "PainterFixture.h"
#include "platform/WindowEvents.h"
#include "platform/gtk/SkinnedFrameSurface.h"

#include <vector>

namespace painter_test {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
const Rect kWhole{0, 0, kWidth, kHeight};
const Rect kClient{3, 39, kWidth - 3, kHeight - 3};

// A frame of one colour around its client area, or, in full screen, all client area. It
// counts how often it is asked to paint.
class FakeFrame final : public platform::WindowEvents {
public:
    void OnCloseRequested() override {}
    void OnNcPaint(platform::Painter& painter) override {
        ++asked;
        if (fullScreen) {
            painter.ExcludeClip(kWhole);
            return;
        }
        painter.ExcludeClip(kClient);
        painter.DrawImage(m_face, kWhole, {0, 0, 1, 1});
    }

    bool fullScreen = false;
    int asked = 0;

private:
    Image m_face = Solid(1, 1, kRed);
};

// The window's picture, all sentinel, drawn on through a clip.
struct Window {
    CairoSurfacePtr surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)};

    Window() {
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_source_rgb(cr, 1, 0, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    void Draw(platform::gtk::SkinnedFrameSurface& frame, const Rect& damage, FakeFrame& events) {
        cairo_t* cr = cairo_create(surface.get());
        cairo_rectangle(cr, damage.left, damage.top, damage.Width(), damage.Height());
        cairo_clip(cr);
        frame.Paint(cr, {kWidth, kHeight}, 1, events);
        cairo_destroy(cr);
    }
    Color At(Point point) const { return ReadPixel(surface.get(), point.x, point.y); }
};

TEST(SkinnedFrameSurface, PaintsTheFrameOnlyForDamageThatReachesIt) {
    struct Case {
        const char* what;
        Rect damage;
        bool painted;
    };
    const std::vector<Case> cases = {
        {"the whole window", kWhole, true},
        {"the caption only", {0, 0, kWidth, 39}, true},
        {"one pixel of the left edge", {2, 100, 3, 101}, true},
        {"the page and one row of the caption", {3, 38, kWidth - 3, kHeight - 3}, true},
        {"the client area exactly (the page's every frame)", kClient, false},
        {"a part of the client area", {100, 100, 200, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::gtk::SkinnedFrameSurface frame;
        FakeFrame events;
        Window window;
        window.Draw(frame, c.damage, events);
        // Asked once for what it keeps out; once more to paint.
        EXPECT_EQ(events.asked, c.painted ? 2 : 1);
        const Point inDamage{c.damage.left, c.damage.top};
        EXPECT_EQ(window.At(inDamage), kClient.Contains(inDamage) ? kSentinel : kRed);
        EXPECT_EQ(window.At({1, 1}), c.painted && c.damage.Contains({1, 1}) ? kRed : kSentinel);
    }
}

TEST(SkinnedFrameSurface, AFrameBackFromFullScreenAtTheSameSizeIsPaintedAgain) {
    platform::gtk::SkinnedFrameSurface frame;
    FakeFrame events;
    Window window;
    events.fullScreen = true;
    window.Draw(frame, kWhole, events);
    EXPECT_EQ(window.At({1, 1}), kSentinel) << "full screen: no frame";
    // Out of full screen the window keeps its size; what the frame keeps out is asked anew,
    // not taken from the paint before.
    events.fullScreen = false;
    window.Draw(frame, kWhole, events);
    EXPECT_EQ(window.At({1, 1}), kRed);
    EXPECT_EQ(window.At({100, 100}), kSentinel);
}

}  // namespace
}  // namespace painter_test
