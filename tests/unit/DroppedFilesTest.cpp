#include <gtest/gtest.h>

#include "platform/DropHandover.h"
#include "platform/DroppedFiles.h"

namespace {

using platform::DroppedPath;
using platform::LeftOutReason;
using Kind = DroppedPath::Kind;

DroppedPath File(const std::string& path, std::uint64_t size = 1) { return {path, Kind::RegularFile, true, size, 1000}; }

std::vector<std::string> Names(const platform::DropPlan& plan) {
    std::vector<std::string> names;
    for (const auto& file : plan.files) names.push_back(file.name);
    return names;
}

std::vector<std::pair<std::string, LeftOutReason>> LeftOut(const platform::DropPlan& plan) {
    std::vector<std::pair<std::string, LeftOutReason>> left;
    for (const auto& file : plan.leftOut) left.emplace_back(file.name, file.reason);
    return left;
}

// Only regular files the player may read reach the page, in the order dropped, whatever their
// size; everything else is left out with its reason.
TEST(DropPlan, ThePageGetsTheReadableRegularFilesOfAnySize) {
    const auto plan = platform::PlanDrop({
        File("/home/p/存档 1.sav", 200ull << 30),
        {"/home/p/a folder", Kind::Folder, true},
        {"/home/p/pipe", Kind::Other, true},
        {"/home/p/gone", Kind::Missing},
        {"/home/p/locked.sav", Kind::RegularFile, false, 5},
        File("/home/p/caf\xe9.sav"),  // Latin-1, not UTF-8
        File("/home/p/two.txt", 0),
    });
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"存档 1.sav", "two.txt"}));
    EXPECT_EQ(plan.files.front().size, 200ull << 30);
    EXPECT_EQ(plan.files.front().path, "/home/p/存档 1.sav");
    EXPECT_EQ(LeftOut(plan), (std::vector<std::pair<std::string, LeftOutReason>>{
                                 {"a folder", LeftOutReason::Folder},
                                 {"pipe", LeftOutReason::NotAFile},
                                 {"gone", LeftOutReason::Unreadable},
                                 {"locked.sav", LeftOutReason::Unreadable},
                                 {"caf\xe9.sav", LeftOutReason::UnusableName},
                             }));
}

// A drop hands over at most so many files; what it leaves out does not count towards them.
TEST(DropPlan, FilesPastTheLimitAreLeftOut) {
    const auto plan = platform::PlanDrop({File("/a"), {"/folder", Kind::Folder, true}, File("/b"), File("/c"), File("/d")},
                                         {.mostFiles = 2});
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(LeftOut(plan), (std::vector<std::pair<std::string, LeftOutReason>>{{"folder", LeftOutReason::Folder},
                                                                                 {"c", LeftOutReason::TooMany},
                                                                                 {"d", LeftOutReason::TooMany}}));
}

// The player reads what was left out and why: a few names (shown safely), then how many more.
TEST(DropPlan, TheNoticeCountsAndNamesWhatWasLeftOut) {
    using platform::LeftOutFile;
    EXPECT_EQ(platform::LeftOutNotice({}), "");
    EXPECT_EQ(platform::LeftOutNotice({{"/p/saves", "saves", LeftOutReason::Folder}}),
              "1 dropped file did not reach the game:\nsaves (a folder)");
    const std::vector<LeftOutFile> many = {
        {"/p/a\nb", "a\nb", LeftOutReason::NotAFile},
        {"/p/c", "c", LeftOutReason::Unreadable},
        {"/p/d", "d", LeftOutReason::TooMany},
        {"/p/e", "e", LeftOutReason::TooMany},
        {"/p/f", "f", LeftOutReason::TooMany},
    };
    EXPECT_EQ(platform::LeftOutNotice(many, {.mostFiles = 100}),
              "5 dropped files did not reach the game:\na\\nb (not a file)\nc (cannot be read)\n"
              "d (past the limit of 100 files a drop)\nand 2 more");
}

std::vector<platform::DroppedFile> Files(const std::string& name) { return {{"/p/" + name, name, 1, 0}}; }

// The files of a drag go to the one request that carries its token alone, once; nothing else
// gets them, and a later drag's token makes the earlier one worthless.
TEST(DropHandover, OnlyTheDragsTokenTakesItsFilesAndOnlyOnce) {
    platform::DropHandover handover;
    EXPECT_FALSE(handover.Claim({}).has_value());
    const std::string first = handover.Begin(Files("first"));
    EXPECT_EQ(first.rfind(platform::DropHandover::kTokenPrefix, 0), 0u);
    EXPECT_TRUE(platform::DropHandover::NamesAToken({"image/png", first}));
    EXPECT_FALSE(platform::DropHandover::NamesAToken({"image/png", "application/x-varnholt"}));

    EXPECT_FALSE(handover.Claim({}).has_value()) << "a request with no token";
    EXPECT_FALSE(handover.Claim({first, "image/png"}).has_value()) << "the token beside another type";
    EXPECT_FALSE(handover.Claim({std::string(platform::DropHandover::kTokenPrefix) + "0"}).has_value()) << "a guess";
    const std::string second = handover.Begin(Files("second"));
    EXPECT_NE(second, first);
    EXPECT_FALSE(handover.Claim({first}).has_value()) << "an earlier drag's token";
    const auto files = handover.Claim({second});
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->front().name, "second");
    EXPECT_FALSE(handover.Claim({second}).has_value()) << "taken twice";
    EXPECT_FALSE(handover.Pending());

    const std::string revoked = handover.Begin(Files("third"));
    handover.Revoke();
    EXPECT_FALSE(handover.Claim({revoked}).has_value()) << "after the page or the view went";
}

}  // namespace
