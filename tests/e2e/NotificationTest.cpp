// The game's notifications on a desktop with a notification service: the game's own page gets
// them on a click of the player's, and sound started in the same click plays; a frame of
// another origin and the sign-in page are refused. A notification the page shows from the
// tray reaches the desktop's service with its picture, and a click on it brings the game
// window back. A picture of a huge file or of a huge number of pixels costs the page nothing
// and is left out; closes go both ways, a tag replaces, and the oldest beyond the bound is
// taken back. Nothing is left in the client's temporary folder.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "FrameActions.h"
#include "GameWindowFixture.h"
#include "NotificationService.h"
#include "ProcessFile.h"
#include "TempDirectory.h"

namespace game_window_test {
namespace {

// The test's own pages, which the portal serves in place of the demo's, from both of its
// origins, and the client's temporary folder: bases of the fixture's, so that the folders are
// there before the portal and the client and outlast them.
struct OwnPages {
    e2e::TempDirectory pages{"notifications"};
    e2e::TempDirectory temporary{"notifications-tmp"};
};

std::string BigEndian(std::uint32_t value) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
    return out;
}

std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return BigEndian(static_cast<std::uint32_t>(data.size())) + body + BigEndian(static_cast<std::uint32_t>(crc));
}

// A PNG file of one colour: every row the same (with its filter byte), deflated; `before`
// holds chunks put between the header and the pixels.
std::string Png(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                const std::string& row, const std::string& before = "") {
    std::string header = BigEndian(width) + BigEndian(height);
    header += {static_cast<char>(bitDepth), static_cast<char>(colourType), 0, 0, 0};
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string pixels;
    std::string buffer(1 << 16, '\0');
    const std::string line = std::string(1, '\0') + row;
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(const_cast<char*>(line.data()));
        stream.avail_in = last ? 0 : static_cast<uInt>(line.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            pixels.append(buffer.data(), buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) + before + PngChunk("IDAT", pixels) + PngChunk("IEND", "");
}

// A 256 x 128 picture in colour with alpha, as games give their notifications.
std::string TroopsPicture() { return Png(256, 128, 8, 6, std::string(256 * 4, '\x7f')); }
// A picture of 64 x 64 pixels in a file of 4 MiB (a private chunk before its pixels): read
// whole, it would decode at once.
std::string LargeFilePicture() {
    return Png(64, 64, 8, 6, std::string(64 * 4, '\x40'), PngChunk("vaRn", std::string(4u << 20, '\0')));
}
// 16384 x 16384 pixels of black in 33 kB: a gigabyte once decoded.
std::string ManyPixelsPicture() { return Png(16384, 16384, 1, 0, std::string(16384 / 8, '\0')); }

constexpr const char* kReport =
    "function report(what){return fetch('/log?'+what,{cache:'no-store'}).catch(function(){});}";

// Where the player clicks: the game page's left half asks, its right half is the frame.
constexpr e2e::Rgb kSignInColour{122, 47, 176};
constexpr e2e::Rgb kGameColour{29, 91, 79};
constexpr e2e::Rgb kFrameColour{138, 109, 31};

std::string Css(const e2e::Rgb& colour) {
    return "rgb(" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b) + ")";
}

class GameNotifications : protected OwnPages, public GameWindow {
protected:
    GameNotifications() : GameWindow(pages.Path()) {
        clientArguments = {"--verbose"};
        clientEnvironment.Set("TMPDIR", temporary.Path().string());
    }

    void TearDown() override {
        // The client goes before the desktop's parts it used.
        install.reset();
        GameWindow::TearDown();
    }

    void WritePages() {
        // A sign-in page that asks on a click, then goes on to the game, as a portal would.
        pages.WriteFile("signin.html",
                        "<!doctype html><html><head><meta charset=utf-8><title>sign in</title></head>"
                        "<body style='margin:0;height:100vh;background:" + Css(kSignInColour) + "'><script>" + kReport +
                            "report('signin=loaded');document.body.onclick=function(){"
                            "Notification.requestPermission().then(function(answer){"
                            "report('signin_answer='+answer).then(function(){location.href='/game.html?play.htm';});});};"
                            "</script></body></html>");
        // The game: a click asks for notifications and starts the game's sound; hidden in the
        // tray once allowed, it says from a timer that the troops are back.
        pages.WriteFile(
            "game.html",
            "<!doctype html><html><head><meta charset=utf-8><title>Varnholt - notifications</title><style>"
            "html,body{margin:0;height:100%;background:" + Css(kGameColour) + "}"
            "#ask{position:fixed;left:0;top:0;width:50%;height:100%}"
            "iframe{position:fixed;right:0;top:0;width:50%;height:100%;border:0}</style></head><body>"
            "<div id=ask></div><iframe src='" + portal.FrameUrl("/frame.html") + "'></iframe><script>" + kReport +
                "report('game=loaded&permission='+Notification.permission);"
                "document.getElementById('ask').onclick=function(){"
                "Notification.requestPermission().then(function(answer){report('game_answer='+answer);});"
                "var sound=new AudioContext(),told=false;"
                "function tell(){if(!told){told=true;report('sound='+sound.state);}}"
                "sound.resume().then(tell);setTimeout(tell,3000);};"
                "document.addEventListener('visibilitychange',function(){"
                "if(document.visibilityState!=='hidden'||Notification.permission!=='granted')return;"
                "report('hidden=1');document.cookie='army=blue; path=/';setTimeout(function(){"
                "var note=new Notification('Troops ready',{body:'Your army is back at the <b>fortress</b> & safe',"
                "icon:'troops.png'});"
                "note.onshow=function(){report('notification=shown');};"
                "note.onerror=function(){report('notification=error');};"
                "note.onclick=function(){report('notification=clicked');};},500);});"
                "</script></body></html>");
        pages.WriteFile("troops.png", TroopsPicture());
        // The frame, from the portal's second origin: it asks on a click too.
        pages.WriteFile("frame.html",
                        "<!doctype html><html><body style='margin:0;height:100vh;background:" + Css(kFrameColour) +
                            "'><script>" + kReport +
                            "document.body.onclick=function(){Notification.requestPermission().then(function(answer){"
                            "report('frame_answer='+answer);});};</script></body></html>");
    }

    // The first value the page reported under this key, from either origin, waiting for it.
    std::optional<std::string> WaitForValue(const std::string& key, std::chrono::milliseconds timeout = 60s) const {
        std::optional<std::string> value;
        e2e::WaitUntil(
            [&] {
                for (const auto& record : portal.RequestsTo("/log")) {
                    if ((value = record.QueryValue(key))) return true;
                }
                return false;
            },
            timeout);
        return value;
    }

    // Starts on start.html, which leads to the game's page, and clicks the middle of the page
    // until it has asked for notifications there: granted.
    void EnterAndAllowNotifications() {
        Start("page=" + portal.Url("/start.html"));
        WaitForGameWindow();
        ASSERT_TRUE(WaitForValue("game").has_value()) << Diagnostics();
        ASSERT_TRUE(WaitForMaximised()) << Evidence("game");
        area = display.Geometry(game).value_or(area);
        ASSERT_EQ(ClickUntilReported(InGamePage({area.width / 2, area.height / 2}), "game_answer"), "granted")
            << Diagnostics();
    }

    // Clicks at the point until the page has reported under the key: a page paints and takes
    // clicks a while after it loaded. The value first reported.
    std::optional<std::string> ClickUntilReported(e2e::ScreenPoint point, const std::string& key) {
        std::optional<std::string> value;
        e2e::WaitUntil(
            [&] {
                display.ClickAt(point);
                value = WaitForValue(key, 3s);
                return value.has_value();
            },
            60s);
        return value;
    }

    // What the client left in its temporary folder.
    std::vector<std::string> LeftInTemporaryFolder() const {
        std::vector<std::string> left;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(temporary.Path(), error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            left.push_back(it->path().string());
        }
        return left;
    }

    // Whether the page reported this value under the key.
    bool Reported(const std::string& key, const std::string& value) const {
        return e2e::WaitUntil(
            [&] {
                for (const auto& record : LogsWith(key)) {
                    if (record.QueryValue(key) == value) return true;
                }
                return false;
            },
            60s);
    }

    e2e::ScreenPoint InGamePage(layout::Point inPage) const {
        return {area.x + layout::kGameWebViewOrigin.x + inPage.x, area.y + layout::kGameWebViewOrigin.y + inPage.y};
    }

    bool WaitForMaximised(std::chrono::milliseconds timeout = 60s) const {
        return e2e::WaitUntil(
            [&] {
                const auto window = display.Geometry(game);
                return window && window->x == 0 && window->y == 0 && window->width == display.Width() &&
                       actions.IsViewable(game) && actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                       !actions.HasNetWmState(game, "_NET_WM_STATE_HIDDEN");
            },
            timeout);
    }

    e2e::FrameActions actions{display};
    std::unique_ptr<e2e::TrayHost> tray;
    std::unique_ptr<e2e::NotificationService> notifications;
};

TEST_F(GameNotifications, TheGamesOwnPageNotifiesFromTheTrayAndAClickBringsTheWindowBack) {
    bus = std::make_unique<e2e::SessionBus>();
    notifications = std::make_unique<e2e::NotificationService>(display, *bus);
    tray = std::make_unique<e2e::TrayHost>(display);
    ASSERT_TRUE(tray->WaitUntilShown()) << "trayer did not show its panel:\n" << tray->Log();
    WritePages();

    // The sign-in page is refused.
    ASSERT_NO_FATAL_FAILURE(StartLauncher("page=" + portal.Url("/signin.html")));
    ASSERT_TRUE(WaitForValue("signin").has_value()) << Diagnostics();
    const auto signInPoint = launcher.PageOnScreen({341, 175});
    ASSERT_TRUE(display.WaitForPixel(signInPoint.x, signInPoint.y, [](const e2e::Rgb& c) { return c.Near(kSignInColour, 8); },
                                     e2e::ArtifactPath(Name() + "-signin.png"), 60s))
        << Diagnostics();
    EXPECT_EQ(ClickUntilReported(signInPoint, "signin_answer"), "denied") << Diagnostics();

    // The game's own page is allowed, and its sound plays in the click that asked.
    WaitForGameWindow();
    ASSERT_TRUE(WaitForValue("game").has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForMaximised()) << Evidence("game");
    area = display.Geometry(game).value_or(area);
    const auto askPoint = InGamePage({area.width / 4, area.height / 2});
    const auto framePoint = InGamePage({area.width * 3 / 4, area.height / 2});
    ASSERT_TRUE(display.WaitForPixel(framePoint.x, framePoint.y, [](const e2e::Rgb& c) { return c.Near(kFrameColour, 8); },
                                     e2e::ArtifactPath(Name() + "-game.png"), 60s))
        << Diagnostics();
    EXPECT_EQ(ClickUntilReported(askPoint, "game_answer"), "granted") << Diagnostics();
    EXPECT_EQ(WaitForValue("sound"), "running") << "the click that asked for notifications started no sound; "
                                                << Diagnostics();

    // A frame of another origin is refused, click or not.
    EXPECT_EQ(ClickUntilReported(framePoint, "frame_answer"), "denied") << Diagnostics();
    EXPECT_TRUE(notifications->Shown().empty()) << notifications->Log();

    // Hidden in the tray, the game says that its troops are back.
    ASSERT_TRUE(actions.GlidePointer(e2e::caption::kMinimise.Centre(area)) && display.Click());
    ASSERT_TRUE(display.WaitForWindowGone(game, 60s)) << Evidence("minimised");
    const auto shown = notifications->WaitForNotification(1, 60s);
    ASSERT_TRUE(shown.has_value()) << notifications->Log() << Diagnostics();
    EXPECT_EQ(shown->summary, "Troops ready");
    // The page's text as it is: this desktop reads markup, so the text's own is escaped.
    EXPECT_EQ(shown->body, "Your army is back at the &lt;b&gt;fortress&lt;/b&gt; &amp; safe");
    // Its picture, at the desktop's size: 256 x 128 fits 128 x 64, with its alpha.
    ASSERT_TRUE(shown->image.has_value()) << notifications->Log() << Diagnostics();
    EXPECT_EQ(shown->image->width, 128);
    EXPECT_EQ(shown->image->height, 64);
    EXPECT_EQ(shown->image->channels, 4);
    EXPECT_EQ(shown->image->bytes, std::size_t{128 * 64 * 4});
    EXPECT_EQ(shown->imagePath, "") << "a picture in a file";
    // Fetched as the page would fetch it: with its cookies and its browser's name.
    const auto pictureRequests = portal.RequestsTo("/troops.png");
    ASSERT_EQ(pictureRequests.size(), 1u) << Diagnostics();
    EXPECT_TRUE(pictureRequests.front().HasCookie("army")) << pictureRequests.front().cookie;
    EXPECT_EQ(pictureRequests.front().userAgent, portal.RequestsTo("/game.html").front().userAgent);
    // The desktop knows whose it is: the product's name, and the client's desktop entry.
    EXPECT_EQ(shown->application, "Varnholt");
    EXPECT_EQ(shown->desktopEntry, "example.varnholt.Client");
    EXPECT_NE(std::find(shown->actions.begin(), shown->actions.end(), "default"), shown->actions.end());
    EXPECT_EQ(WaitForValue("notification"), "shown") << Diagnostics();

    // The player clicks it: the game window is back, maximised and in front.
    ASSERT_TRUE(notifications->Click(shown->id)) << notifications->Log();
    EXPECT_TRUE(WaitForMaximised()) << "the notification did not bring the game back; " << Evidence("clicked");
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            for (const auto& record : LogsWith("notification")) {
                if (record.QueryValue("notification") == "clicked") return true;
            }
            return false;
        },
        60s))
        << "the page did not hear the click; " << Diagnostics();
    EXPECT_EQ(notifications->Shown().size(), 1u) << notifications->Log();
    EXPECT_EQ(LeftInTemporaryFolder(), std::vector<std::string>{});
}

// The picture of a notification is fetched as the page's own would be, hop by hop: a redirect to
// another site (an avatar behind a CDN, an open redirect) takes none of the game's cookies and
// only its origin as the Referer there, and a chain that went through another site and came
// back carries no SameSite cookie of the game's either; the game's own picture carries them
// all and the game's full address. (Firefox ESR does the same; Chromium sends the game's
// SameSite cookies again on the hop back.)
TEST_F(GameNotifications, APictureBehindARedirectGetsOnlyWhatTheGamesOwnRulesGive) {
    demo_portal::PortalServer otherSite({.root = pages.Path(), .address = "127.0.0.2"});
    otherSite.Start();
    bus = std::make_unique<e2e::SessionBus>();
    notifications = std::make_unique<e2e::NotificationService>(display, *bus);
    const auto escaped = [](const std::string& address) {
        std::string out;
        for (const unsigned char c : address) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            if (std::isalnum(c) || c == '.' || c == '-' || c == '_') out += static_cast<char>(c);
            else out += std::string("%") + kHex[c >> 4] + kHex[c & 15];
        }
        return out;
    };
    const std::string avatar = "/redirect?to=" + escaped(otherSite.Url("/avatar.png"));
    const std::string back = "/redirect?to=" + escaped(otherSite.Url("/redirect?to=" + escaped(portal.Url("/final.png"))));
    pages.WriteFile("start.html", "<!doctype html><script>location.href='/icons.html?play.htm&secret=abc';</script>");
    for (const char* picture : {"avatar.png", "final.png", "own.png"}) pages.WriteFile(picture, TroopsPicture());
    pages.WriteFile(
        "icons.html",
        "<!doctype html><html><head><meta charset=utf-8><title>Varnholt - pictures</title><style>"
        "html,body{margin:0;height:100%;background:" + Css(kGameColour) + "}</style></head><body><script>" + kReport +
            "document.cookie='jsess=2; path=/';"
            "Promise.all(['hsess=1; HttpOnly; SameSite=Strict; Path=/','laxc=3; SameSite=Lax; Path=/'].map(function(c){"
            "return fetch('/set-cookie?c='+encodeURIComponent(c));})).then(function(){report('game=loaded');});"
            "document.body.onclick=function(){Notification.requestPermission().then(function(answer){"
            "report('game_answer='+answer);if(answer!=='granted')return;"
            "new Notification('Avatar',{icon:'" + avatar + "'});new Notification('Back',{icon:'" + back + "'});"
            "new Notification('Own',{icon:'own.png'});});};</script></body></html>");
    ASSERT_NO_FATAL_FAILURE(EnterAndAllowNotifications());
    ASSERT_TRUE(notifications->WaitForNotification(3, 60s).has_value()) << notifications->Log();
    ASSERT_TRUE(e2e::WaitUntil([&] {
        for (const auto& shown : notifications->Shown()) if (!shown.image) return false;
        return true;
    }, 60s)) << "a picture went missing: " << notifications->Log() << Diagnostics();

    const std::string gameAddress = portal.Url("/icons.html?play.htm&secret=abc");
    const std::string origin = portal.Url("/");
    const auto only = [](const std::vector<demo_portal::RequestRecord>& records) {
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? demo_portal::RequestRecord{} : records.front();
    };
    const auto own = only(portal.RequestsTo("/own.png"));
    EXPECT_TRUE(own.HasCookie("hsess") && own.HasCookie("jsess") && own.HasCookie("laxc")) << own.cookie;
    EXPECT_EQ(own.referer, gameAddress);
    const auto elsewhere = only(otherSite.RequestsTo("/avatar.png"));
    EXPECT_EQ(elsewhere.cookie, "") << "the game's cookies went to another site";
    EXPECT_EQ(elsewhere.referer, origin) << "the game's address went to another site";
    const auto through = only(otherSite.RequestsTo("/redirect"));
    EXPECT_EQ(through.cookie, "");
    EXPECT_EQ(through.referer, origin);
    const auto final = only(portal.RequestsTo("/final.png"));
    EXPECT_EQ(final.cookie, "jsess=2") << "back from another site, only what has no SameSite";
    EXPECT_EQ(final.referer, origin) << "cut once, cut for good";
}

// Every layout of a picture the engine's decoder hands over reaches the desktop as rows without
// padding, and the row stride it is told is theirs: RGB rows of 85 pixels are padded to 256
// bytes in memory, a grey picture comes as RGB, one of 16 bits a sample as 8, and a picture
// shrunk to the square keeps its rows unpadded too.
TEST_F(GameNotifications, EveryLayoutOfAPictureReachesTheDesktopUnpadded) {
    bus = std::make_unique<e2e::SessionBus>();
    notifications = std::make_unique<e2e::NotificationService>(display, *bus);
    const struct {
        const char* title;
        std::string picture;
        e2e::NotificationService::Image expected;  // width, height, rowstride, channels, bytes
    } layouts[] = {
        {"RGB", Png(85, 40, 8, 2, std::string(85 * 3, '\x50')), {85, 40, 255, 3, 255 * 40}},
        {"Grey", Png(85, 40, 8, 0, std::string(85, '\x50')), {85, 40, 255, 3, 255 * 40}},
        {"Deep", Png(85, 40, 16, 6, std::string(85 * 8, '\x50')), {85, 40, 340, 4, 340 * 40}},
        {"Shrunk", Png(203, 301, 8, 2, std::string(203 * 3, '\x50')), {86, 128, 258, 3, 258 * 128}},
    };
    std::string shows;
    for (const auto& layout : layouts) {
        pages.WriteFile(std::string(layout.title) + ".png", layout.picture);
        shows += std::string("new Notification('") + layout.title + "',{icon:'" + layout.title + ".png'});";
    }
    pages.WriteFile("start.html", "<!doctype html><script>location.href='/layouts.html?play.htm';</script>");
    pages.WriteFile("layouts.html",
                    "<!doctype html><html><head><meta charset=utf-8><title>Varnholt - layouts</title><style>"
                    "html,body{margin:0;height:100%;background:" + Css(kGameColour) + "}</style></head><body><script>" +
                        kReport + "report('game=loaded');document.body.onclick=function(){"
                        "Notification.requestPermission().then(function(answer){report('game_answer='+answer);"
                        "if(answer==='granted'){" + shows + "}});};</script></body></html>");
    ASSERT_NO_FATAL_FAILURE(EnterAndAllowNotifications());
    ASSERT_TRUE(notifications->WaitForNotification(std::size(layouts), 60s).has_value()) << notifications->Log();
    for (const auto& layout : layouts) {
        std::optional<e2e::NotificationService::Notification> shown;
        for (const auto& notification : notifications->Shown()) {
            if (notification.summary == layout.title) shown = notification;
        }
        ASSERT_TRUE(shown.has_value()) << layout.title;
        ASSERT_TRUE(shown->image.has_value()) << layout.title << " came without its picture; " << notifications->Log();
        EXPECT_EQ(shown->image->width, layout.expected.width) << layout.title;
        EXPECT_EQ(shown->image->height, layout.expected.height) << layout.title;
        EXPECT_EQ(shown->image->rowstride, layout.expected.rowstride) << layout.title;
        EXPECT_EQ(shown->image->channels, layout.expected.channels) << layout.title;
        EXPECT_EQ(shown->image->bytes, layout.expected.bytes) << layout.title;
    }
}

// A picture's file of exactly the byte limit (1 MiB) is read and shown; one byte more is left
// out, and its notification goes without it.
TEST_F(GameNotifications, APictureFileAtTheByteLimitIsTakenAndOneBytePastIsNot) {
    bus = std::make_unique<e2e::SessionBus>();
    notifications = std::make_unique<e2e::NotificationService>(display, *bus);
    const std::string row(64 * 4, '\x30');
    const std::size_t plain = Png(64, 64, 8, 6, row).size();
    // A private chunk before the pixels makes up the size: its own 12 bytes and its data.
    const auto sized = [&](std::size_t bytes) { return Png(64, 64, 8, 6, row, PngChunk("vaRn", std::string(bytes - plain - 12, '\0'))); };
    pages.WriteFile("at.png", sized(1u << 20));
    pages.WriteFile("past.png", sized((1u << 20) + 1));
    ASSERT_EQ(sized(1u << 20).size(), 1u << 20);
    pages.WriteFile("start.html", "<!doctype html><script>location.href='/limit.html?play.htm';</script>");
    pages.WriteFile("limit.html",
                    "<!doctype html><html><head><meta charset=utf-8><title>Varnholt - limit</title><style>"
                    "html,body{margin:0;height:100%;background:" + Css(kGameColour) + "}</style></head><body><script>" +
                        kReport + "report('game=loaded');document.body.onclick=function(){"
                        "Notification.requestPermission().then(function(answer){report('game_answer='+answer);"
                        "if(answer==='granted'){new Notification('At',{icon:'at.png'});"
                        "new Notification('Past',{icon:'past.png'});}});};</script></body></html>");
    ASSERT_NO_FATAL_FAILURE(EnterAndAllowNotifications());
    ASSERT_TRUE(notifications->WaitForNotification(2, 60s).has_value()) << notifications->Log();
    for (const auto& shown : notifications->Shown()) {
        EXPECT_EQ(shown.image.has_value(), shown.summary == "At") << shown.summary << "; " << notifications->Log();
    }
}

// What the page's 100 ms timer reported: its worst wait so far, in milliseconds, and the
// number of reports.
struct Pace {
    int worst = 0;
    std::size_t reports = 0;
};

class HugePictures : public GameNotifications {
protected:
    // The page asks on a click in its left half, then shows three notifications at once: a
    // picture in a file of 4 MiB, one of a gigabyte of pixels, and an ordinary one. A click in
    // its right half closes the second and shows a new one with the first's tag; when the
    // player has dismissed the ordinary one, it shows 32 more. Its timer reports its worst wait
    // all along.
    void WriteHugePages() {
        pages.WriteFile("start.html", "<!doctype html><script>location.href='/huge.html?play.htm';</script>");
        pages.WriteFile("large.png", LargeFilePicture());
        pages.WriteFile("many.png", ManyPixelsPicture());
        pages.WriteFile("troops.png", TroopsPicture());
        pages.WriteFile(
            "huge.html",
            "<!doctype html><html><head><meta charset=utf-8><title>Varnholt - pictures</title><style>"
            "html,body{margin:0;height:100%;background:" + Css(kGameColour) + "}</style></head><body><script>" + kReport +
                "var worst=0,last=performance.now(),started=false;"
                "setInterval(function(){var now=performance.now();worst=Math.max(worst,now-last);last=now;},100);"
                "setInterval(function(){report('pace='+Math.round(worst));},500);"
                "report('game=loaded');"
                "function note(key,title,options){var n=new Notification(title,options);"
                "n.onshow=function(){report(key+'=shown');};n.onclose=function(){report(key+'=closed');};return n;}"
                "var many=null,replaced=false;"
                "document.body.onclick=function(event){"
                "if(event.clientX>=innerWidth/2){if(many&&!replaced){replaced=true;many.close();"
                "note('larger','A larger army',{tag:'army'});report('replaced=1');}return;}"
                "Notification.requestPermission().then(function(answer){"
                "report('game_answer='+answer);if(answer!=='granted'||started)return;started=true;worst=0;"
                "note('large','A large file',{tag:'army',icon:'large.png'});"
                "many=note('many','Many pixels',{tag:'map',icon:'/many.png'});"
                "var plain=note('plain','An ordinary one',{icon:'troops.png'});"
                "plain.addEventListener('close',function(){for(var i=0;i<32;i++)note('wave'+i,'Wave '+i,{});});"
                "});};"
                "</script></body></html>");
    }

    // The latest report of the page's timer.
    Pace LatestPace() const {
        Pace pace;
        for (const auto& record : LogsWith("pace")) {
            pace.worst = std::stoi(*record.QueryValue("pace"));
            ++pace.reports;
        }
        return pace;
    }

    std::optional<e2e::NotificationService::Notification> Titled(const std::string& summary) const {
        for (const auto& shown : notifications->Shown()) {
            if (shown.summary == summary) return shown;
        }
        return std::nullopt;
    }

    // The most memory the client's own process has held so far, in MiB (its VmHWM).
    std::optional<long> ClientPeakMemory() const {
        const auto status = e2e::ProcessFile::Read(install->Pid(), "status");
        const auto at = status ? status->find("VmHWM:") : std::string::npos;
        if (at == std::string::npos) return std::nullopt;
        return std::stol(status->substr(at + 6)) / 1024;
    }

    bool WaitForTakenBack(std::uint32_t id, std::size_t times) const {
        return e2e::WaitUntil(
            [&] {
                const auto taken = notifications->TakenBack();
                return static_cast<std::size_t>(std::count(taken.begin(), taken.end(), id)) >= times;
            },
            60s);
    }
};

TEST_F(HugePictures, CostThePageNothingAndTheNotificationsComeWithoutThem) {
    bus = std::make_unique<e2e::SessionBus>();
    notifications = std::make_unique<e2e::NotificationService>(display, *bus);
    WriteHugePages();
    Start("page=" + portal.Url("/start.html"));
    WaitForGameWindow();
    ASSERT_TRUE(WaitForValue("game").has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForMaximised()) << Evidence("game");
    area = display.Geometry(game).value_or(area);
    ASSERT_EQ(ClickUntilReported(InGamePage({area.width / 4, area.height / 2}), "game_answer"), "granted")
        << Diagnostics();

    // All three reach the desktop; the huge pictures are left out, the ordinary one is not.
    ASSERT_TRUE(notifications->WaitForNotification(3, 60s).has_value()) << notifications->Log() << Diagnostics();
    const auto large = Titled("A large file");
    const auto many = Titled("Many pixels");
    const auto plain = Titled("An ordinary one");
    ASSERT_TRUE(large && many && plain) << notifications->Log();
    EXPECT_FALSE(large->image.has_value()) << "a picture of 4 MiB was read";
    EXPECT_FALSE(many->image.has_value()) << "a picture of a gigabyte of pixels was decoded";
    ASSERT_TRUE(plain->image.has_value()) << notifications->Log();
    EXPECT_EQ(plain->image->width, 128);
    EXPECT_EQ(plain->image->height, 64);
    // The engine never had them: each was asked for once, by the client alone.
    for (const char* picture : {"/large.png", "/many.png", "/troops.png"}) {
        EXPECT_EQ(portal.RequestsTo(picture).size(), 1u) << picture;
    }
    // Nor was it decoded and dropped after: that takes a gigabyte (the client holds under 200 MiB).
    const std::optional<long> peak = ClientPeakMemory();
    ASSERT_TRUE(peak.has_value());
    EXPECT_LT(*peak, 500) << "MiB at the client's peak";

    // The page's timer kept its pace meanwhile, and after: where the engine decodes the
    // pixels on the page's thread, the page stands still for seconds (9 s on a busy machine).
    const std::size_t reportsThen = LatestPace().reports;
    ASSERT_TRUE(e2e::WaitUntil([&] { return LatestPace().reports >= reportsThen + 2; }, 60s)) << Diagnostics();
    EXPECT_LT(LatestPace().worst, 4000) << "the page's 100 ms timer stood still; " << Diagnostics();

    // The page closes the second one, and gives the first one's tag to a new one: the desktop
    // takes the second back and puts the new one in the first one's place; the page hears both close.
    ASSERT_TRUE(ClickUntilReported(InGamePage({area.width * 3 / 4, area.height / 2}), "replaced")) << Diagnostics();
    const auto larger = notifications->WaitForNotification(4, 60s);
    ASSERT_TRUE(larger.has_value()) << notifications->Log();
    EXPECT_EQ(larger->summary, "A larger army");
    EXPECT_EQ(larger->replaces, large->id);
    EXPECT_TRUE(WaitForTakenBack(many->id, 1)) << notifications->Log();
    EXPECT_TRUE(Reported("many", "closed")) << Diagnostics();
    EXPECT_TRUE(Reported("large", "closed")) << Diagnostics();

    // The player dismisses the ordinary one: the page hears it close, and shows 32 more; the
    // oldest it has on the desktop, the larger army, is taken back, and the page hears that too.
    ASSERT_TRUE(notifications->Dismiss(plain->id)) << notifications->Log();
    EXPECT_TRUE(Reported("plain", "closed")) << Diagnostics();
    ASSERT_TRUE(notifications->WaitForNotification(4 + 32, 60s).has_value()) << notifications->Log();
    EXPECT_TRUE(WaitForTakenBack(large->id, 1)) << notifications->Log();
    EXPECT_TRUE(Reported("larger", "closed")) << Diagnostics();
    EXPECT_EQ(LeftInTemporaryFolder(), std::vector<std::string>{});
}

// A desktop slow to show a notification: what it shows after the client stopped waiting (10 s;
// the page then heard that its notification closed), or after the page that made it was
// reloaded, is taken back from the desktop as soon as its answer comes.
struct SlowDesktop {
    const char* name;
    std::chrono::milliseconds answerDelay;
    bool reload;  // the player reloads the page while the answer is on its way
};

void PrintTo(const SlowDesktop& desktop, std::ostream* out) { *out << desktop.name; }

class SlowNotificationDesktop : public GameNotifications, public ::testing::WithParamInterface<SlowDesktop> {};

TEST_P(SlowNotificationDesktop, WhatItShowsLateIsTakenBackAtOnce) {
    bus = std::make_unique<e2e::SessionBus>();
    notifications = std::make_unique<e2e::NotificationService>(display, *bus, GetParam().answerDelay);
    pages.WriteFile("start.html", "<!doctype html><script>location.href='/late.html?play.htm';</script>");
    pages.WriteFile("late.html",
                    "<!doctype html><html><head><meta charset=utf-8><title>Varnholt - late</title><style>"
                    "html,body{margin:0;height:100%;background:" + Css(kGameColour) + "}</style></head><body><script>" +
                        kReport + "report('game=loaded');document.body.onclick=function(){"
                        "Notification.requestPermission().then(function(answer){report('game_answer='+answer);"
                        "if(answer!=='granted')return;var n=new Notification('Late',{body:'a slow desktop'});"
                        "n.onshow=function(){report('late=shown');};n.onclose=function(){report('late=closed');};});};"
                        "</script></body></html>");
    ASSERT_NO_FATAL_FAILURE(EnterAndAllowNotifications());
    ASSERT_TRUE(e2e::WaitUntil([&] { return notifications->Asked() == 1; }, 60s)) << notifications->Log();
    ASSERT_TRUE(notifications->Shown().empty()) << "answered early: " << notifications->Log();
    if (GetParam().reload) {
        ASSERT_TRUE(display.Activate(game) && display.Key("F5"));
        ASSERT_TRUE(e2e::WaitUntil([&] { return LogsWith("game").size() == 2; }, 60s)) << Diagnostics();
    } else {
        EXPECT_TRUE(Reported("late", "closed")) << "the page was not told when the client stopped waiting; "
                                                << Diagnostics();
    }
    const auto shown = notifications->WaitForNotification(1, 60s);
    ASSERT_TRUE(shown.has_value()) << notifications->Log();
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            const auto taken = notifications->TakenBack();
            return std::find(taken.begin(), taken.end(), shown->id) != taken.end();
        },
        60s))
        << "left on the desktop for nobody; " << notifications->Log();
}

INSTANTIATE_TEST_SUITE_P(GameWindow, SlowNotificationDesktop,
                         ::testing::Values(SlowDesktop{"AfterTheWait", 12s, false},
                                           SlowDesktop{"AfterThePageWasReloaded", 3s, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace game_window_test
