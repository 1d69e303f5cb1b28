/*
 * Tests ResourceImageCache and the launcher dialog against the headless backend, where resources
 * are registered by id and kind. GetImage returns one shared object per bitmap id but a new image
 * per PNG template call, and a missing id yields a null image that is itself cached. A picture
 * carries a double-resolution image only when the backend's 2x export is exactly twice its width
 * and height. The launcher premultiplies its PNG picture at both resolutions by integer division
 * and, without one, shows a dark opaque picture of the same size.
 */
#include "HeadlessFixture.h"

namespace {

using platform::Image;
using platform::ResourceKind;

// An empty subclass gives the tests below the fixture's backend and Ui under their own suite name.
class ResourceImages : public HeadlessFixture {};

TEST_F(ResourceImages, BitmapsAreSharedAndPngTemplatesAreFreshEachTime) {
    backend.AddResource(161, ResourceKind::Bitmap, Image(60, 20, false));
    backend.AddResource(166, ResourceKind::Png, Image(194, 215, true));
    ResourceImageCache& cache = ResourceImageCache::Instance();

    const auto close1 = cache.GetImage(161);
    const auto close2 = cache.GetImage(161);
    // Equal pointers for the two bitmap requests show the cache hands out one object.
    EXPECT_EQ(close1, close2);
    EXPECT_EQ(close1->Width(), 60);

    const auto frame1 = cache.GetImage(166);
    const auto frame2 = cache.GetImage(166);
    // Distinct pointers for one PNG id: each call builds a fresh image.
    EXPECT_NE(frame1, frame2);
    EXPECT_EQ(frame1->Width(), 194);

    // A missing bitmap gives an image that draws nothing, kept for later requests.
    const auto missing = cache.GetImage(999);
    EXPECT_TRUE(missing->IsNull());
    EXPECT_EQ(cache.GetImage(999), missing);
    EXPECT_TRUE(cache.GetImage(167)->IsNull()) << "167 goes the PNG way";
}

TEST_F(ResourceImages, PicturesCarryTheirExportAtTwiceTheSizeOnlyWhenItIsExactlyThat) {
    struct Case {
        const char* what;
        int id;
        ResourceKind kind;
        Image picture;
        Image fine;
        bool kept;
    };
    // kept is true only where fine is exactly 2x on both sides: 123x20 against 245x40 misses by
    // one pixel in width, and 60x20 against 60x20 is no larger.
    const Case cases[] = {
        {"a caption strip", 161, ResourceKind::Bitmap, Image(60, 20, false), Image(120, 40, false), true},
        {"a frame template", 164, ResourceKind::Png, Image(594, 229, true), Image(1188, 458, true), true},
        {"the small icon", 7, ResourceKind::SmallIcon, Image(16, 16, true), Image(32, 32, true), true},
        {"a face one pixel short", 165, ResourceKind::Bitmap, Image(123, 20, false), Image(245, 40, false), false},
        {"a picture at its own size", 162, ResourceKind::Bitmap, Image(60, 20, false), Image(60, 20, false), false},
    };
    ResourceImageCache& cache = ResourceImageCache::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend.AddResource(c.id, c.kind, c.picture);
        backend.AddDoubleResolutionResource(c.id, c.kind, c.fine);
        // Small icons come through GetSmallIcon, every other kind through GetImage.
        const auto image = c.kind == ResourceKind::SmallIcon ? cache.GetSmallIcon(c.id) : cache.GetImage(c.id);
        ASSERT_EQ(image->Width(), c.picture.Width());
        const Image* fine = image->DoubleResolution();
        ASSERT_EQ(fine != nullptr, c.kept);
        if (fine != nullptr) {
            EXPECT_EQ((std::pair{fine->Width(), fine->Height()}), (std::pair{2 * image->Width(), 2 * image->Height()}));
            EXPECT_EQ(Image(*image).DoubleResolution()->Width(), fine->Width()) << "a copy carries it too";
        }
    }
    // Without a 2x export (a screen without a scale of 2) a picture carries none.
    backend.AddResource(163, ResourceKind::Bitmap, Image(60, 20, false));
    EXPECT_EQ(cache.GetImage(163)->DoubleResolution(), nullptr);
}

TEST(LauncherPicture, PremultipliesWithIntegerDivision) {
    Image image(3, 1, true);
    // Four bytes per pixel with alpha last: each colour byte becomes value*alpha/255 rounded down,
    // e.g. 200*128/255 = 100.39 gives 100 and 50*128/255 = 25.09 gives 25; alpha 255 keeps 10, 20,
    // 30 and alpha 0 zeroes the colour.
    const std::uint8_t pixels[] = {200, 100, 50, 128, 10, 20, 30, 255, 90, 80, 70, 0};
    std::copy(std::begin(pixels), std::end(pixels), image.Pixels());
    COrvexClientDlg::PremultiplyInPlace(image);
    const std::vector<std::uint8_t> result(image.Pixels(), image.Pixels() + 12);
    EXPECT_EQ(result, (std::vector<std::uint8_t>{100, 50, 25, 128, 10, 20, 30, 255, 0, 0, 0, 0}));
}

TEST_F(ResourceImages, LauncherShowsItsPremultipliedPictureAtBothResolutions) {
    Image picture(1016, 680, true);
    std::uint8_t* corner = picture.PixelAt(0, 0);
    corner[0] = 200, corner[1] = 100, corner[2] = 50, corner[3] = 128;
    backend.AddResource(143, ResourceKind::Png, picture);
    Image fine(2032, 1360, true);
    std::uint8_t* fineCorner = fine.PixelAt(1, 1);
    fineCorner[0] = 40, fineCorner[1] = 80, fineCorner[2] = 120, fineCorner[3] = 64;
    backend.AddDoubleResolutionResource(143, ResourceKind::Png, fine);
    COrvexClientApp app;
    // The script runs once InitInstance below shows the launcher modally; closing the window ends
    // that run.
    Ui().ScriptModalRun([&](platform::headless::HeadlessWindow& launcher) {
        ASSERT_TRUE(launcher.LayeredPicture());
        const std::uint8_t* shown = launcher.LayeredPicture()->PixelAt(0, 0);
        EXPECT_EQ(std::vector<int>(shown, shown + 4), (std::vector<int>{100, 50, 25, 128}));
        ASSERT_NE(launcher.LayeredPicture()->DoubleResolution(), nullptr);
        const std::uint8_t* shownFine = launcher.LayeredPicture()->DoubleResolution()->PixelAt(1, 1);
        // 40, 80 and 120 at alpha 64 divide down to 10, 20 and 30, so the fine picture is
        // premultiplied as well.
        EXPECT_EQ(std::vector<int>(shownFine, shownFine + 4), (std::vector<int>{10, 20, 30, 64}));
        // The window takes the 1x picture's size, not the 2032x1360 of the fine one.
        EXPECT_EQ(launcher.GetWindowRect().GetSize(), (platform::Size{1016, 680}));
        launcher.Events().OnCloseRequested();
    });
    app.InitInstance();
}

TEST_F(ResourceImages, MissingLauncherPictureGivesAPlainDarkLauncher) {
    // Resource 143 is not added here, so the launcher has to build its own picture.
    COrvexClientApp app;
    Ui().ScriptModalRun([&](platform::headless::HeadlessWindow& launcher) {
        ASSERT_TRUE(launcher.LayeredPicture());
        EXPECT_EQ(launcher.GetWindowRect().GetSize(), (platform::Size{1016, 680}));
        const std::uint8_t* pixel = launcher.LayeredPicture()->PixelAt(500, 300);
        EXPECT_EQ(pixel[3], 255);
        EXPECT_LT(pixel[0] + pixel[1] + pixel[2], 3 * 64) << "dark";
        launcher.Events().OnCloseRequested();
    });
    app.InitInstance();
}

}  // namespace
