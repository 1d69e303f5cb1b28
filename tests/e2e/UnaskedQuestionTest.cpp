// A question the page starts by itself while the player's hands are busy with the game: a
// clicker's clicks and a typist's keys that were already coming when it came up answer
// nothing, however long they go on, wherever they land; once they pause, a deliberate click
// or key answers it.
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "AccessibleButtons.h"
#include "DownloadingGamePage.h"

namespace game_window_test {
namespace {

using e2e::AccessibleButtons;

// A player's hand going on and on, ten presses a second, until stopped: xdotool runs one after
// another, a second's worth of presses each, so that the presses keep their pace however
// slowly the test looks around meanwhile. What is pressed can change while it goes.
class PlayerStream {
public:
    // One press as xdotool commands: {"mousemove", "10", "20", "click", "1"}, {"key", "Return"}.
    using Press = std::vector<std::string>;

    PlayerStream(const e2e::DisplaySession& display, std::vector<Press> presses)
        : m_environment(display.ClientEnvironment()), m_presses(std::move(presses)), m_thread([this] { Run(); }) {}
    ~PlayerStream() { Stop(); }
    PlayerStream(const PlayerStream&) = delete;
    PlayerStream& operator=(const PlayerStream&) = delete;

    // These presses in turn from the next run on.
    void Switch(std::vector<Press> presses) {
        const std::lock_guard lock(m_mutex);
        m_presses = std::move(presses);
        m_next = 0;
    }
    std::size_t Done() const { return m_done; }
    // Returns once the run under way has ended; nothing is pressed after.
    void Stop() {
        m_stopping = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    static constexpr int kPressesARun = 10;

    void Run() {
        while (!m_stopping) {
            std::vector<std::string> argv = {"xdotool"};
            {
                const std::lock_guard lock(m_mutex);
                for (int i = 0; i < kPressesARun; ++i) {
                    const Press& press = m_presses[m_next++ % m_presses.size()];
                    argv.insert(argv.end(), press.begin(), press.end());
                    argv.insert(argv.end(), {"sleep", "0.1"});
                }
            }
            if (!e2e::ChildProcess::Run(argv, m_environment, 30s).Ok()) {
                ADD_FAILURE() << "xdotool failed pressing for the player";
                return;
            }
            m_done += kPressesARun;
        }
    }

    e2e::Environment m_environment;
    std::mutex m_mutex;
    std::vector<Press> m_presses;
    std::size_t m_next = 0;
    std::atomic<std::size_t> m_done{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// A process stopped for the object's life, as a loaded machine stops one now and then.
class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid) : m_pid(pid) { ::kill(m_pid, SIGSTOP); }
    ~StoppedProcess() { ::kill(m_pid, SIGCONT); }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

private:
    pid_t m_pid;
};

// How long the player's keys and clicks must pause before a question that came by itself
// takes an answer.
constexpr std::chrono::milliseconds AnswerMoment() { return 1s; }

PlayerStream::Press ClickAt(e2e::ScreenPoint at) {
    return {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"};
}

e2e::ScreenPoint Centre(const e2e::AccessibleButton& button) {
    return {button.x + button.width / 2, button.y + button.height / 2};
}

// The client on a desktop session's bus, whose accessibility bus tells where the question's
// buttons are and when one has the focus: the box gives it to its default button once it
// takes answers.
class UnaskedQuestion : public DownloadingGamePage {
protected:
    UnaskedQuestion() : DownloadingGamePage("unasked-question") {}

    void SetUp() override {
        DownloadingGamePage::SetUp();
        bus = std::make_unique<e2e::SessionBus>();
        clientEnvironment = AccessibleButtons::ClientEnvironment(*bus);
    }

    // Plays on a page that starts a file by itself once the player's hand has been at it for
    // a second (ten of the events `countedEvent`): from a timer, not from the event, so that
    // the engine counts no gesture of the player's for it.
    void PlayOnAPageThatStartsAFileMidWay(const std::string& countedEvent) {
        ASSERT_NO_FATAL_FAILURE(PlayOn("var seen=0;document.addEventListener('" + countedEvent +
                                       "',function(){++seen;});"
                                       "var poll=setInterval(function(){if(seen<10)return;clearInterval(poll);"
                                       "location.href='/download?name=treasure.bin&size=10&attachment=1';},100);"));
        accessible = std::make_unique<AccessibleButtons>(display, *bus, install->Pid());
    }

    e2e::ScreenPoint InGamePage(layout::Point inPage) const {
        return {area.x + layout::kGameWebViewOrigin.x + inPage.x, area.y + layout::kGameWebViewOrigin.y + inPage.y};
    }

    // Nothing has answered the question: it is still up, no file saved or declined.
    ::testing::AssertionResult Unanswered(e2e::WindowId question) const {
        if (CountInOutput("saves ") > 0) return ::testing::AssertionFailure() << "the file was saved";
        if (CountInOutput("declined the file") > 0) return ::testing::AssertionFailure() << "the file was declined";
        if (display.WaitForWindowGone(question, 0ms)) return ::testing::AssertionFailure() << "the question went";
        if (!Downloads().empty()) return ::testing::AssertionFailure() << ::testing::PrintToString(Downloads());
        return ::testing::AssertionSuccess();
    }

    // The box gives its default button the focus once it takes an answer.
    std::vector<e2e::AccessibleButton> WaitForFocus(const std::string& name, std::chrono::milliseconds timeout) const {
        return accessible->WaitFor([&](const auto& b) { return AccessibleButtons::Focused(b) == name; }, timeout);
    }

    std::unique_ptr<AccessibleButtons> accessible;
};

// A clicker: ten clicks a second on the game, and the page starts a file mid-way. The clicks
// go on over the question for five seconds, most on the game beside it, now and then one on
// "保存" or "取消"; then a button held down on "保存" past the moment and let go; then, after
// a rest, the clicks again. None of it saves or declines. Once the hand rests, a click on
// "保存" saves.
TEST_F(UnaskedQuestion, AStreamOfClicksAnswersNothingAPauseThenAClickDoes) {
    ASSERT_NO_FATAL_FAILURE(PlayOnAPageThatStartsAFileMidWay("mousedown"));
    const e2e::ScreenPoint beside = InGamePage({40, 40});
    PlayerStream hand(display, {ClickAt({area.x + area.width / 2, area.y + area.height / 2})});
    const auto question = display.WaitForWindow("^下载文件$", 60s);
    ASSERT_TRUE(question.has_value()) << Diagnostics();
    const auto buttons = accessible->WaitFor(
        [](const auto& b) { return AccessibleButtons::Named(b, "保存") && AccessibleButtons::Named(b, "取消"); }, 60s);
    ASSERT_TRUE(AccessibleButtons::Named(buttons, "保存")) << AccessibleButtons::Describe(buttons) << Evidence("buttons");
    const e2e::ScreenPoint save = Centre(*AccessibleButtons::Named(buttons, "保存"));
    const e2e::ScreenPoint cancel = Centre(*AccessibleButtons::Named(buttons, "取消"));

    // More than a second of clicks beside the box between two on its buttons.
    std::vector<PlayerStream::Press> presses(12, ClickAt(beside));
    presses.push_back(ClickAt(save));
    presses.insert(presses.end(), 12, ClickAt(beside));
    presses.push_back(ClickAt(cancel));
    hand.Switch(presses);
    const std::size_t before = hand.Done();
    ASSERT_TRUE(e2e::WaitUntil([&] { return hand.Done() >= before + 2 * presses.size() || !Unanswered(*question); }, 120s));
    hand.Stop();
    ASSERT_TRUE(Unanswered(*question)) << Evidence("stream");
    EXPECT_EQ(CountInOutput("took no key or click yet"), 1u) << install->Output();

    // A button that went down during the hold keeps it, however long it stays down, and its
    // release answers nothing.
    e2e::FrameActions hands(display);
    ASSERT_TRUE(display.MovePointer(save) && hands.ButtonDown());
    const auto held = WaitForFocus("取消", AnswerMoment() * 5 / 2);
    EXPECT_EQ(AccessibleButtons::Focused(held), "") << "took answers with a button down";
    ASSERT_TRUE(hands.ButtonUp());
    EXPECT_TRUE(Unanswered(*question)) << Evidence("held");

    // The client stalls a moment (a busy machine) just after a click beside the box, while the
    // clicker's next click lands on "保存": when it wakes, that click counts before the moment
    // of quiet, which is long over by the clock, may end.
    ASSERT_TRUE(display.ClickAt(beside));
    // Time is the condition in both waits: the client counts its moment of quiet by the clock
    // and shows no sign of a press it took. The clicker's next click comes at a clicker's pace,
    // well inside the moment; the stall then outlasts the moment by the clock.
    std::this_thread::sleep_for(300ms);  // time is the condition: the clicker's pace
    {
        const StoppedProcess stall(install->Pid());
        ASSERT_TRUE(display.ClickAt(save));
        std::this_thread::sleep_for(2 * AnswerMoment());  // time is the condition: the stall outlasts the moment
    }
    accessible->WaitFor([&](const auto& b) { return AccessibleButtons::Focused(b) == "取消" || !Unanswered(*question); },
                        60s);
    ASSERT_TRUE(Unanswered(*question)) << "a click that waited for the client; " << Evidence("stall");

    // The hand rests a moment, and the box takes answers ("取消" the default); then the
    // clicker goes back to the game, and the box is held again.
    const auto rested = WaitForFocus("取消", 60s);
    ASSERT_EQ(AccessibleButtons::Focused(rested), "取消") << AccessibleButtons::Describe(rested) << Evidence("rested");
    {
        PlayerStream again(display, presses);
        ASSERT_TRUE(e2e::WaitUntil([&] { return again.Done() >= presses.size() || !Unanswered(*question); }, 120s));
    }
    ASSERT_TRUE(Unanswered(*question)) << "a click after the clicker went back to the game; " << Evidence("again");

    // The hand rests again, and a deliberate click on "保存" saves.
    ASSERT_EQ(AccessibleButtons::Focused(WaitForFocus("取消", 60s)), "取消") << Evidence("rested-again");
    ASSERT_TRUE(display.ClickAt(save));
    ASSERT_EQ(SaveOutcome(), "下载完成") << Evidence("saved");
    EXPECT_EQ(Downloads(), std::vector<std::string>{"treasure.bin"});
    ASSERT_TRUE(AnswerAfterAPause("下载完成", "Return")) << Evidence("outcome");
    EXPECT_TRUE(GamePageRunsOn());
}

// A typist: Enter, the space bar and Escape ten a second, as into the game's chat, and the
// page starts a file mid-way. Three more seconds of them over the question answer nothing;
// after a pause, Enter declines it (its default).
TEST_F(UnaskedQuestion, AStreamOfKeysAnswersNothingAPauseThenAKeyDoes) {
    ASSERT_NO_FATAL_FAILURE(PlayOnAPageThatStartsAFileMidWay("keydown"));
    ClickInGamePage({600, 400});
    PlayerStream hand(display, {{"key", "Return"}, {"key", "space"}, {"key", "Escape"}});
    const auto question = display.WaitForWindow("^下载文件$", 60s);
    ASSERT_TRUE(question.has_value()) << Diagnostics();
    const std::size_t before = hand.Done();
    ASSERT_TRUE(e2e::WaitUntil([&] { return hand.Done() >= before + 30 || !Unanswered(*question); }, 120s));
    hand.Stop();
    ASSERT_TRUE(Unanswered(*question)) << "a key meant for the game answered it; " << Evidence("stream");
    EXPECT_EQ(CountInOutput("took no key or click yet"), 1u) << install->Output();

    ASSERT_TRUE(AnswerAfterAPause("下载文件", "Return")) << Evidence("question");
    EXPECT_EQ(CountInOutput("declined the file"), 1u) << install->Output();
    EXPECT_TRUE(Downloads().empty());
    EXPECT_TRUE(display.ProcessWindows(install->Pid(), "^下载").empty());
    EXPECT_TRUE(GamePageRunsOn());
}

}  // namespace
}  // namespace game_window_test
