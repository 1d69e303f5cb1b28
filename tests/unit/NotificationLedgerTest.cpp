#include <gtest/gtest.h>

#include "platform/NotificationAnnouncements.h"
#include "platform/NotificationLedger.h"

using platform::NotificationAnnouncements;
using Ledger = platform::NotificationLedger<std::string>;

TEST(NotificationLedger, KeepsTheLatestAndPushesTheOldestOutWithWhatItCarries) {
    Ledger ledger(3);
    for (std::uint64_t page = 1; page <= 3; ++page) {
        EXPECT_FALSE(ledger.Add(page, "", "page " + std::to_string(page)));
        EXPECT_TRUE(ledger.Answered(page, static_cast<std::uint32_t>(page + 10)));
    }
    const auto pushedOut = ledger.Add(4, "", "page 4");
    ASSERT_TRUE(pushedOut);
    EXPECT_EQ(pushedOut->page, 1u);
    EXPECT_EQ(pushedOut->desktop, 11u) << "the owner takes it back from the desktop";
    EXPECT_EQ(pushedOut->payload, "page 1");
    EXPECT_EQ(ledger.Size(), 3u);
    EXPECT_EQ(ledger.Find(1), nullptr);
    EXPECT_EQ(ledger.FindOnDesktop(11), nullptr);
    ASSERT_NE(ledger.FindOnDesktop(12), nullptr);
    EXPECT_EQ(ledger.FindOnDesktop(12)->page, 2u);
    EXPECT_EQ(ledger.FindOnDesktop(0), nullptr) << "not yet answered is no desktop id";
}

TEST(NotificationLedger, ASameTagInTheSameTurnTakesThePlaceOnTheDesktop) {
    Ledger ledger(32);
    ledger.Add(1, "score", "");
    ledger.Answered(1, 7);
    ledger.Add(2, "", "");
    ledger.Answered(2, 8);
    // The engine closes the old one, then shows the new one.
    ASSERT_TRUE(ledger.LetGo(1));
    ASSERT_TRUE(ledger.LetGo(2));
    ledger.Add(3, "score", "");
    EXPECT_EQ(ledger.Find(3)->replaces, 7u);
    EXPECT_EQ(ledger.EndTurn(), std::vector<std::uint32_t>{8}) << "only what nothing took is taken back";

    // Let go in an earlier turn, it is gone from the desktop: a later one is new.
    ledger.Answered(3, 7);
    ledger.LetGo(3);
    EXPECT_EQ(ledger.EndTurn(), std::vector<std::uint32_t>{7});
    ledger.Add(4, "score", "");
    EXPECT_EQ(ledger.Find(4)->replaces, 0u);
}

TEST(NotificationLedger, AnAnswerAfterThePageLetGoIsTakenBackAndTheDesktopsCloseIsFinal) {
    Ledger ledger(32);
    ledger.Add(1, "", "");
    ASSERT_TRUE(ledger.LetGo(1));
    EXPECT_TRUE(ledger.EndTurn().empty()) << "the desktop has not said its id yet";
    EXPECT_FALSE(ledger.Answered(1, 5)) << "the owner closes what the desktop shows late";

    ledger.Add(2, "tag", "");
    ledger.Answered(2, 6);
    EXPECT_FALSE(ledger.ClosedOnDesktop(99)) << "another program's notification";
    ASSERT_TRUE(ledger.ClosedOnDesktop(6));
    EXPECT_EQ(ledger.Size(), 0u);
    EXPECT_TRUE(ledger.EndTurn().empty()) << "what the desktop closed is not closed again";
    ledger.Add(3, "tag", "");
    EXPECT_EQ(ledger.Find(3)->replaces, 0u);
}

// Two untagged ones let go and two untagged ones shown in the same turn: no tag, no place taken;
// both old ones are taken back at the turn's end.
TEST(NotificationLedger, UntaggedOnesLetGoInATurnTakeNobodysPlace) {
    Ledger ledger(32);
    ledger.Add(1, "", "");
    ledger.Answered(1, 7);
    ledger.Add(2, "", "");
    ledger.Answered(2, 8);
    ASSERT_TRUE(ledger.LetGo(1));
    ASSERT_TRUE(ledger.LetGo(2));
    ledger.Add(3, "", "");
    ledger.Add(4, "", "");
    EXPECT_EQ(ledger.Find(3)->replaces, 0u);
    EXPECT_EQ(ledger.Find(4)->replaces, 0u);
    EXPECT_EQ(ledger.EndTurn(), (std::vector<std::uint32_t>{7, 8}));
}

// The page goes: the ones the desktop has not shown yet leave the ledger (what it shows of them
// later is taken back), the ones it shows stay, the first, the middle and the last alike.
TEST(NotificationLedger, APageThatGoesTakesItsUnansweredNotificationsWithIt) {
    Ledger ledger(32);
    for (std::uint64_t page = 1; page <= 5; ++page) ledger.Add(page, "", "page " + std::to_string(page));
    ledger.Answered(2, 12);
    ledger.Answered(4, 14);
    const auto unanswered = ledger.TakeUnanswered();
    std::vector<std::uint64_t> pages;
    for (const auto& entry : unanswered) pages.push_back(entry.page);
    EXPECT_EQ(pages, (std::vector<std::uint64_t>{1, 3, 5}));
    EXPECT_EQ(unanswered.back().payload, "page 5");
    EXPECT_EQ(ledger.Size(), 2u);
    EXPECT_FALSE(ledger.Answered(3, 13)) << "shown after its page went";
    EXPECT_NE(ledger.FindOnDesktop(14), nullptr);
    EXPECT_TRUE(ledger.TakeUnanswered().empty());
}

TEST(NotificationAnnouncements, EachShownNotificationTakesItsOwnPictureInOrder) {
    NotificationAnnouncements announced(4);
    announced.Add({"Troops", "back", "", "http://game/a.png"});
    announced.Add({"Troops", "back", "", "http://game/b.png"});
    announced.Add({"Refused", "", "", "http://game/never.png"});
    announced.Add({"Score", "12", "score", "http://game/c.png"});
    EXPECT_EQ(announced.TakeIcon("Troops", "back", ""), "http://game/a.png") << "the oldest first";
    EXPECT_EQ(announced.TakeIcon("Other", "", ""), "") << "a notification that came past the script";
    EXPECT_EQ(announced.TakeIcon("Score", "12", "other tag"), "");
    EXPECT_EQ(announced.TakeIcon("Score", "12", "score"), "http://game/c.png");
    EXPECT_EQ(announced.TakeIcon("Troops", "back", ""), "") << "announcements older than a shown one are dropped";
    EXPECT_EQ(announced.TakeIcon("Refused", "", ""), "");

    // Announcements that no notification follows do not pile up.
    for (int wave = 0; wave < 5; ++wave) announced.Add({"Wave", std::to_string(wave), "", "http://game/wave.png"});
    EXPECT_EQ(announced.TakeIcon("Wave", "0", ""), "");
    EXPECT_EQ(announced.TakeIcon("Wave", "1", ""), "http://game/wave.png");
}
