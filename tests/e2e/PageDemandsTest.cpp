// What a page does that must never cost the player the running game: the files it sends (a
// link to what the engine does not show, an attachment, a script sending files by itself)
// and the logins its parts ask for. The page goes on running through all of it.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AccessibleButtons.h"
#include "DownloadingGamePage.h"
#include "LoopbackProxy.h"
#include "SessionBus.h"

namespace game_window_test {
namespace {

class PageDemands : public DownloadingGamePage {
protected:
    PageDemands() : DownloadingGamePage("page-demands") {}

    // Clicks the page's link until the portal has seen `count` requests of the path.
    bool ClickUntilRequested(const std::string& path, std::size_t count) {
        return e2e::WaitUntil(
            [&] {
                if (portal.CountRequests(path) >= count) return true;
                ClickInGamePage({600, 400});
                return portal.WaitForRequests(path, count, 3s);
            },
            60s);
    }

    // Pages whose link leads to each target in turn, one a click.
    static std::string LinkTo(const std::vector<std::string>& targets) {
        std::string list;
        for (const auto& target : targets) list += (list.empty() ? "'" : ",'") + target + "'";
        return "var targets=[" + list + "],n=0,link=document.getElementById('link');link.href=targets[0];"
               "link.addEventListener('click',function(){setTimeout(function(){link.href=targets[++n]||'#';},0);});";
    }
};

// The words of labels (a message box's text), one after another.
std::string TextOf(const std::vector<e2e::AccessibleButton>& labels) {
    std::string text;
    for (const auto& label : labels) text += label.name + "\n";
    return text;
}

// What follows the first `before` in the text up to `after`; empty when either is missing.
std::string TextBetween(const std::string& text, const std::string& before, const std::string& after) {
    const size_t start = text.find(before);
    if (start == std::string::npos) return {};
    const size_t end = text.find(after, start + before.size());
    return end == std::string::npos ? std::string() : text.substr(start + before.size(), end - start - before.size());
}

bool IsExecutable(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && (info.st_mode & 0111) != 0;
}

// A link to a file the engine does not show, twice, and an attachment: each is asked about,
// saved under a new name in the desktop's download folder or, cancelled, not at all.
TEST_F(PageDemands, FilesAreAskedForAndSavedUnderNewNamesWhileTheGameRunsOn) {
    pages.WriteFile("files/map.zip", std::string(2048, 'Z'));
    ASSERT_NO_FATAL_FAILURE(PlayOn(
        "var targets=['/files/map.zip?1','/files/map.zip?2','/download?name=a.html&type=text/html&attachment=1&size=300'],"
        "n=0,link=document.getElementById('link');link.href=targets[0];"
        "link.addEventListener('click',function(){setTimeout(function(){link.href=targets[++n]||'#';},0);});"));

    for (const char* expected : {"map.zip", "map (1).zip"}) {
        SCOPED_TRACE(expected);
        ASSERT_TRUE(ClickUntilRequested("/files/map.zip", Downloads().size() + 1)) << Diagnostics();
        ASSERT_TRUE(Answer("下载文件", "Return")) << "no question before saving; " << Evidence("question");
        ASSERT_TRUE(AnswerAfterAPause("下载完成", "Return")) << "no word of where it went; " << Evidence("saved");
        const auto saved = DownloadFolder() / expected;
        ASSERT_TRUE(std::filesystem::exists(saved)) << "in the folder: " << ::testing::PrintToString(Downloads());
        EXPECT_EQ(std::filesystem::file_size(saved), 2048u);
        EXPECT_FALSE(IsExecutable(saved));
        EXPECT_TRUE(GamePageRunsOn());
    }

    ASSERT_TRUE(ClickUntilRequested("/download", 1)) << Diagnostics();
    ASSERT_TRUE(Answer("下载文件", "Escape")) << Evidence("attachment");
    EXPECT_TRUE(GamePageRunsOn());
    EXPECT_EQ(Downloads(), (std::vector<std::string>{"map (1).zip", "map.zip"}));
    EXPECT_FALSE(std::filesystem::exists(install->HomeDirectory() / "a.html"));
    EXPECT_TRUE(display.ProcessWindows(install->Pid(), "^下载").empty());
}

// A page that sends files by itself, every 300 ms: the player is asked once, and what comes
// while asked and after is dropped with one warning.
TEST_F(PageDemands, AScriptSendingFilesInALoopAsksOnce) {
    ASSERT_NO_FATAL_FAILURE(PlayOn(
        "var i=0;setInterval(function(){location.href='/download?name=loop'+(i++)+'.bin&size=10&attachment=1';},300);"));
    ASSERT_TRUE(AnswerAfterAPause("下载文件", "Escape")) << Evidence("question");
    const std::size_t answeredAt = portal.CountRequests("/download");
    // Ten more in three seconds, far inside the quiet time of thirty.
    ASSERT_TRUE(portal.WaitForRequests("/download", answeredAt + 10, 60s)) << Diagnostics();
    EXPECT_TRUE(display.ProcessWindows(install->Pid(), "^下载文件$").empty()) << "asked again";
    EXPECT_EQ(CountInOutput("sends more files than the player is asked about"), 1u) << install->Output();
    EXPECT_TRUE(Downloads().empty());
    EXPECT_TRUE(GamePageRunsOn());
}

// The sign-in page keeps its page as well: an attachment is asked about, and cancelled the
// page is as it was.
TEST_F(PageDemands, AFileLeavesTheSignInPageAsItWas) {
    WritePage("signin.html", "sign in",
              "document.getElementById('link').href='/download?name=notes.txt&type=text/plain&attachment=1&size=50';");
    Install({"page=" + portal.Url("/signin.html")});
    WriteDownloadFolderSetting();
    StartInstalled();
    ASSERT_TRUE(WaitForLog("loaded", 1, 60s).has_value()) << Diagnostics();
    const auto middle = launcher.PageOnScreen({341, 175});
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            display.ClickAt(middle);
            return portal.WaitForRequests("/download", 1, 3s);
        },
        60s))
        << Diagnostics();
    ASSERT_TRUE(Answer("下载文件", "Escape")) << Evidence("question");
    const std::size_t before = LogsWith("alive").size();
    EXPECT_TRUE(e2e::WaitUntil([&] { return LogsWith("alive").size() >= before + 2; }, 30s)) << Diagnostics();
    EXPECT_EQ(LogsWith("loaded").size(), 1u) << "the sign-in page was replaced; " << Diagnostics();
    EXPECT_TRUE(Downloads().empty());
    EXPECT_TRUE(install->Running());
}

// A name longer than a folder takes is cut, its extension kept, so that the file and the
// engine's file beside it while it comes in both fit; numbered as well.
TEST_F(PageDemands, ALongNameIsCutSoThatTheFileCanBeWritten) {
    std::string stem;
    for (int i = 0; i < 100; ++i) stem += "风";  // 300 bytes
    ASSERT_NO_FATAL_FAILURE(PlayOn("var name='" + stem + ".zip';" +
                                   LinkTo({"/download?size=2048&attachment=1&name='+encodeURIComponent(name)+'",
                                           "/download?size=2048&attachment=1&name='+encodeURIComponent(name)+'"})));
    for (std::size_t saved = 1; saved <= 2; ++saved) {
        SCOPED_TRACE(saved);
        ASSERT_TRUE(ClickUntilRequested("/download", saved)) << Diagnostics();
        ASSERT_TRUE(Answer("下载文件", "Return")) << Evidence("question");
        ASSERT_EQ(SaveOutcome(), "下载完成") << Evidence("outcome");
        ASSERT_TRUE(AnswerAfterAPause("下载完成", "Return"));
    }
    const auto names = Downloads();
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    for (const auto& name : names) {
        EXPECT_LE(name.size() + std::string(".wkdownload").size(), 255u) << name;
        EXPECT_TRUE(name.ends_with(".zip")) << name;
        EXPECT_TRUE(name.starts_with("风风风")) << name;
        EXPECT_EQ(std::filesystem::file_size(DownloadFolder() / name), 2048u);
    }
    EXPECT_TRUE(names[0].ends_with(" (1).zip") || names[1].ends_with(" (1).zip")) << ::testing::PrintToString(names);
}

// The desktop's settings name a file, not a folder, for downloads: with the home folder's
// Downloads no folder either, the player is told the file cannot be saved and why; once
// that one can be made, files go there, and the question says which folder was passed over
// and why. The log says so both times. The words are read as a screen reader reads them.
TEST_F(PageDemands, AnUnusableDownloadFolderIsToldAndTheHomeDownloadsTakeItsPlace) {
    bus = std::make_unique<e2e::SessionBus>();
    clientEnvironment = e2e::AccessibleButtons::ClientEnvironment(*bus);
    ASSERT_NO_FATAL_FAILURE(PlayOn(LinkTo({"/download?name=one.bin&size=10&attachment=1",
                                           "/download?name=two.bin&size=10&attachment=1"})));
    const e2e::AccessibleButtons accessible(display, *bus, install->Pid());
    std::ofstream(DownloadFolder()) << "a file where the folder should be";
    const auto homeDownloads = install->HomeDirectory() / "Downloads";
    std::ofstream(homeDownloads) << "a file too";
    // The question's words once they name the desktop's folder as passed over, for the reason given.
    const auto questionNamesIt = [&](const std::string& reason) {
        const std::string passedOver = "“" + DownloadFolder().string() + "”无法使用：" + reason + "。";
        const std::string words = TextOf(accessible.WaitFor(
            [&](const auto& labels) { return TextOf(labels).find(passedOver) != std::string::npos; }, 60s,
            e2e::AccessibleButtons::Kind::Labels));
        if (words.find(passedOver) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no " << passedOver << " in the question's words:\n" << words;
    };

    ASSERT_TRUE(ClickUntilRequested("/download", 1)) << Diagnostics();
    ASSERT_TRUE(display.WaitForWindow("^下载失败$", 60s).has_value()) << "no word that nothing can be saved; " << Evidence("no-folder");
    // The log names the desktop's folder and the system's reason, in the player's language.
    const std::string noFolder = "no folder for downloads can take files (" + DownloadFolder().string() + " cannot be used: ";
    const std::string reason = TextBetween(install->Output(), noFolder, ")");
    EXPECT_FALSE(reason.empty()) << install->Output();
    ASSERT_TRUE(AnswerAfterAPause("下载失败", "Return")) << Evidence("no-folder");
    EXPECT_TRUE(display.ProcessWindows(install->Pid(), "^下载文件$").empty());

    std::filesystem::remove(homeDownloads);
    ASSERT_TRUE(ClickUntilRequested("/download", 2)) << Diagnostics();
    ASSERT_TRUE(display.WaitForWindow("^下载文件$", 60s).has_value()) << Evidence("question");
    EXPECT_TRUE(questionNamesIt(reason)) << Evidence("question");
    const std::string elsewhere = "the download folder " + DownloadFolder().string() + " cannot be used (" + reason +
                                  "); files go to " + homeDownloads.string();
    EXPECT_NE(install->Output().find(elsewhere), std::string::npos) << install->Output();
    ASSERT_TRUE(Answer("下载文件", "Return")) << Evidence("question");
    ASSERT_EQ(SaveOutcome(), "下载完成") << Evidence("outcome");
    EXPECT_TRUE(std::filesystem::exists(homeDownloads / "two.bin"));
    EXPECT_TRUE(std::filesystem::is_regular_file(DownloadFolder()));
    EXPECT_TRUE(GamePageRunsOn());
}

// Saves that fail after the player said where: a server that dies in the middle of a file,
// then a folder removed while the player was asked. Each is told as failed, never as saved,
// the first with its reason; nothing is left behind.
TEST_F(PageDemands, AFailedSaveIsToldAsFailedNeverAsSaved) {
    ASSERT_NO_FATAL_FAILURE(PlayOn(LinkTo({"/download?name=cut.bin&size=100000&cut=1000&attachment=1",
                                           "/download?name=late.bin&size=10&attachment=1"})));
    ASSERT_TRUE(ClickUntilRequested("/download", 1)) << Diagnostics();
    ASSERT_TRUE(Answer("下载文件", "Return")) << Evidence("cut-question");
    EXPECT_EQ(SaveOutcome(), "下载失败") << Evidence("cut-outcome");
    ASSERT_TRUE(AnswerAfterAPause("下载失败", "Return"));
    EXPECT_NE(install->Output().find("broke off"), std::string::npos) << install->Output();
    EXPECT_TRUE(Downloads().empty()) << ::testing::PrintToString(Downloads());

    ASSERT_TRUE(ClickUntilRequested("/download", 2)) << Diagnostics();
    ASSERT_TRUE(display.WaitForWindow("^下载文件$", 60s).has_value()) << Diagnostics();
    // Gone, not taken by a file: the client finds the name free and the engine fails to write.
    std::filesystem::remove_all(DownloadFolder());
    ASSERT_TRUE(Answer("下载文件", "Return")) << Evidence("late-question");
    EXPECT_EQ(SaveOutcome(), "下载失败") << Evidence("late-outcome");
    EXPECT_NE(install->Output().find("the engine gave no reason"), std::string::npos) << install->Output();
    EXPECT_TRUE(GamePageRunsOn());
}

// Files whose answer says nothing of where it ends but its own framing: one gzip-coded and sent
// until the connection closes, one in chunks without the last, empty chunk. The engine takes
// the close for the end of both; the client tells them as failed, with the reason, and leaves
// no part behind. Whole, the same framing saves the file as it was.
enum class Twist {
    None,
    ThroughAProxy,  // the player's web proxy relays it, as plain http goes through one
};

struct FramedFile {
    const char* name;
    const char* target;
    const char* outcome;
    Twist twist = Twist::None;
};

void PrintTo(const FramedFile& file, std::ostream* out) { *out << file.name; }

class PageDemandsFramed : public PageDemands, public ::testing::WithParamInterface<FramedFile> {};

// The portal's coded file: a million bytes of its xorshift, which do not compress.
std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

TEST_P(PageDemandsFramed, AFileIsToldSavedOnlyWhenItCameWhole) {
    std::optional<e2e::LoopbackProxy> proxy;
    if (GetParam().twist == Twist::ThroughAProxy) {
        proxy.emplace(e2e::LoopbackProxy::Mode::Relay);
        clientEnvironment.Set("http_proxy", proxy->Url()).Set("no_proxy", "example.invalid");
    }
    ASSERT_NO_FATAL_FAILURE(PlayOn(LinkTo({GetParam().target})));
    ASSERT_TRUE(ClickUntilRequested("/download", 1)) << Diagnostics();
    ASSERT_TRUE(Answer("下载文件", "Return")) << Evidence("question");
    ASSERT_EQ(SaveOutcome(), GetParam().outcome) << Evidence("outcome");
    if (std::string(GetParam().outcome) == "下载完成") {
        const auto saved = DownloadFolder() / "framed.bin";
        std::ifstream in(saved, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content.size(), 1000000u);
        EXPECT_TRUE(content == Noise(1000000)) << "the file is not what the server sent";
        EXPECT_EQ(Downloads(), std::vector<std::string>{"framed.bin"});
    } else {
        EXPECT_NE(install->Output().find("broke off"), std::string::npos) << install->Output();
        EXPECT_TRUE(Downloads().empty()) << ::testing::PrintToString(Downloads());
    }
    if (proxy) {
        // The engine's request and the client's own, each as a plain request for the whole
        // address (a proxy may tunnel to port 443 alone).
        const std::string asked = "GET " + portal.Url(GetParam().target);
        std::size_t count = 0;
        for (const auto& line : proxy->Requests()) {
            count += line.rfind(asked, 0) == 0 ? 1 : 0;
            EXPECT_EQ(line.find("CONNECT"), std::string::npos) << line;
        }
        EXPECT_EQ(count, 2u) << ::testing::PrintToString(proxy->Requests());
    }
    EXPECT_TRUE(GamePageRunsOn());
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, PageDemandsFramed,
    ::testing::Values(
        FramedFile{"GzipCutShort", "/download?name=framed.bin&size=1000000&gzip=1&cut=500000&attachment=1", "下载失败"},
        FramedFile{"ChunkedWithoutItsLastChunk", "/download?name=framed.bin&size=1000000&chunked=1&cut=458752&attachment=1",
                   "下载失败"},
        FramedFile{"GzipInChunksWhole", "/download?name=framed.bin&size=1000000&gzip=1&chunked=1&attachment=1", "下载完成"},
        FramedFile{"ChunkedWithoutItsLastChunkThroughAProxy",
                   "/download?name=framed.bin&size=1000000&chunked=1&cut=458752&attachment=1", "下载失败",
                   Twist::ThroughAProxy},
        FramedFile{"GzipInChunksWholeThroughAProxy",
                   "/download?name=framed.bin&size=1000000&gzip=1&chunked=1&attachment=1", "下载完成",
                   Twist::ThroughAProxy}),
    [](const auto& test) { return std::string(test.param.name); });

// Whether this process runs in the mount namespace run-isolated.sh made for it, where a mount
// touches nobody else.
bool OwnMountNamespace() {
    const char* isolation = std::getenv("VARNHOLT_E2E_NETWORK");
    return isolation != nullptr && std::string(isolation) == "loopback-only";
}

// A file system of a few pages mounted on a folder for the length of a test.
class TinyFileSystem {
public:
    explicit TinyFileSystem(const std::filesystem::path& folder) : m_folder(folder) {
        std::filesystem::create_directories(folder);
        if (::mount("varnholt-tiny", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
            m_error = std::strerror(errno);
        }
    }
    ~TinyFileSystem() {
        if (m_error.empty()) ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    // Why it could not be mounted; empty when it is.
    const std::string& Error() const { return m_error; }
    bool MakeReadOnly() const {
        return ::mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path m_folder;
    std::string m_error;
};

// A real disk's refusals, from a tiny file system as the download folder: a file larger than
// it has room for, then one saved after the folder turned read-only. Each says why it failed.
TEST_F(PageDemands, AFullOrReadOnlyFolderIsToldAsTheReason) {
    if (!OwnMountNamespace()) {
        GTEST_SKIP() << "needs a mount namespace of its own to mount a file system as the download folder: "
                        "run it through tests/e2e/run-isolated.sh as root";
    }
    ASSERT_NO_FATAL_FAILURE(PlayOn(LinkTo({"/download?name=large.bin&size=1048576&attachment=1",
                                           "/download?name=small.bin&size=10&attachment=1"})));
    const TinyFileSystem tiny(DownloadFolder());
    if (!tiny.Error().empty()) GTEST_SKIP() << "cannot mount a file system as the download folder: " << tiny.Error();

    ASSERT_TRUE(ClickUntilRequested("/download", 1)) << Diagnostics();
    ASSERT_TRUE(Answer("下载文件", "Return")) << Evidence("large");
    EXPECT_EQ(SaveOutcome(), "下载失败") << Evidence("large-outcome");
    ASSERT_TRUE(AnswerAfterAPause("下载失败", "Return"));
    EXPECT_NE(install->Output().find("no space left"), std::string::npos) << install->Output();

    ASSERT_TRUE(ClickUntilRequested("/download", 2)) << Diagnostics();
    ASSERT_TRUE(display.WaitForWindow("^下载文件$", 60s).has_value()) << Diagnostics();
    ASSERT_TRUE(tiny.MakeReadOnly()) << std::strerror(errno);
    ASSERT_TRUE(Answer("下载文件", "Return")) << Evidence("small");
    EXPECT_EQ(SaveOutcome(), "下载失败") << Evidence("small-outcome");
    EXPECT_NE(install->Output().find("may not be written"), std::string::npos) << install->Output();
    EXPECT_TRUE(Downloads().empty()) << ::testing::PrintToString(Downloads());
    EXPECT_TRUE(GamePageRunsOn());
}

// A frame of another origin that wants a login gets no prompt over the game; one of the
// page's own server does (made on a click), and cancelled it leaves the page as it is.
TEST_F(PageDemands, OnlyThePagesOwnServerMayAskForALoginAndACancelLeavesThePage) {
    ASSERT_NO_FATAL_FAILURE(PlayOn(
        "function frame(src,tag){var f=document.createElement('iframe');f.style.width=f.style.height='10px';"
        "f.onload=function(){report(tag+'=loaded');};f.src=src;document.body.appendChild(f);}"
        "frame('" + portal.FrameUrl("/auth?part=foreign") + "','foreign');"
        "var link=document.getElementById('link');link.href='#';"
        "link.addEventListener('click',function(){frame('/auth?part=own','own');});"));
    ASSERT_TRUE(WaitForLog("foreign", 1, 60s).has_value()) << Diagnostics();
    EXPECT_TRUE(display.ProcessWindows(install->Pid(), "^需要登录$").empty()) << "a frame of another origin asked";
    EXPECT_NE(install->Output().find("another origin than the page's, was not shown"), std::string::npos)
        << install->Output();
    EXPECT_TRUE(GamePageRunsOn());

    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            if (!display.ProcessWindows(install->Pid(), "^需要登录$").empty()) return true;
            ClickInGamePage({600, 400});
            return display.WaitForWindow("^需要登录$", 3s).has_value();
        },
        60s))
        << "the page's own server got no prompt; " << Diagnostics();
    ASSERT_TRUE(Answer("需要登录", "Escape")) << Evidence("own");
    EXPECT_TRUE(WaitForLog("own", 1, 60s).has_value()) << Diagnostics();
    EXPECT_TRUE(GamePageRunsOn());
}

}  // namespace
}  // namespace game_window_test
