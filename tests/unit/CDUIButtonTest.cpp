// A caption button on its own: which face of its strip it shows, and how it draws.
#include "HeadlessFixture.h"
#include "RecordingPainter.h"
#include "skin/CDUIButton.h"

namespace {

using platform::Rect;

struct ButtonCase {
    const char* name;
    bool hover, pressed, disabled, highlight;
    unsigned frames;
    int expectedFrame;
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonFrameTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonFrameTest, FrameChoice) {
    CDUIButton button;
    button.m_bHover = GetParam().hover;
    button.m_bPressed = GetParam().pressed;
    button.m_bDisabled = GetParam().disabled;
    button.m_bHighlight = GetParam().highlight;
    button.m_nFrameCount = GetParam().frames;
    EXPECT_EQ(button.FrameIndex(), GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(States, ButtonFrameTest,
                         ::testing::Values(ButtonCase{"normal", false, false, false, false, 3, 0},
                                           ButtonCase{"hover", true, false, false, false, 3, 1},
                                           ButtonCase{"pressed_and_hovered", true, true, false, false, 3, 2},
                                           ButtonCase{"hover_one_frame_strip", true, false, false, false, 1, 0},
                                           ButtonCase{"disabled_three_frames", false, false, true, false, 3, 0},
                                           ButtonCase{"disabled_four_frames", false, false, true, false, 4, 3},
                                           ButtonCase{"highlight_wins_over_press", false, true, false, true, 3, 1}),
                         CaseName());

TEST(CaptionButton, DrawScalesTheFrameAndGreysDisabledText) {
    auto strip = std::make_shared<platform::Image>(123, 20, false);
    CDUIButton button;
    button.m_rect = {0, 0, 40, 20};
    button.m_pImage = strip;
    button.m_strText = "官网";
    button.m_bPressed = true;
    RecordingPainter painter({100, 40});
    button.Draw(painter);
    ASSERT_EQ(painter.images.size(), 1u);
    EXPECT_EQ(painter.images[0].source, (Rect{82, 0, 123, 20}));
    EXPECT_EQ(painter.images[0].destination, (Rect{0, 0, 40, 20}));
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_TRUE(painter.texts[0].centred);
    EXPECT_EQ(painter.texts[0].color, (platform::Color{217, 151, 87, 255}));
    EXPECT_EQ(painter.texts[0].font.family, "Tahoma");

    button.m_bDisabled = true;
    button.m_bVisible = true;
    RecordingPainter grey({100, 40});
    button.Draw(grey);
    EXPECT_EQ(grey.texts.at(0).color, (platform::Color{0x80, 0x80, 0x80, 0xFF}));

    button.m_bVisible = false;
    RecordingPainter hidden({100, 40});
    button.Draw(hidden);
    EXPECT_TRUE(hidden.images.empty() && hidden.texts.empty());
}

// A longer word widens the button: the face's ends stay as drawn, only its plain middle stretches.
TEST(CaptionButton, AWiderButtonStretchesOnlyTheMiddleOfItsFace) {
    CDUIButton button;
    button.m_rect = {10, 0, 70, 20};
    button.m_pImage = std::make_shared<platform::Image>(123, 20, false);
    button.m_strText = "Website";
    button.m_bHover = true;
    RecordingPainter painter({100, 40});
    button.Draw(painter);
    ASSERT_EQ(painter.images.size(), 3u);
    const std::pair<Rect, Rect> pieces[] = {
        {{10, 0, 13, 20}, {41, 0, 44, 20}},  // left end, as it is
        {{13, 0, 67, 20}, {44, 0, 79, 20}},  // middle, stretched
        {{67, 0, 70, 20}, {79, 0, 82, 20}},  // right end, as it is
    };
    for (std::size_t i = 0; i < std::size(pieces); ++i) {
        EXPECT_EQ(painter.images[i].destination, pieces[i].first) << i;
        EXPECT_EQ(painter.images[i].source, pieces[i].second) << i;
    }
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].box, (Rect{10, 0, 70, 20})) << "the word centred on the whole button";
}

}  // namespace
