#include <gtest/gtest.h>

#include "platform/DropHandover.h"
#include "platform/DroppedFiles.h"

namespace {

using platform::DroppedPath;
using platform::LeftOutReason;
using Kind = DroppedPath::Kind;

// What a drop's paths hold, looked up by path; what a test did not name is missing.
class FakeDisk {
public:
    explicit FakeDisk(std::vector<DroppedPath> entries) : m_entries(std::move(entries)) {}
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& entry : m_entries) paths.push_back(entry.path);
        return paths;
    }
    platform::LookAtPath Looker() {
        return [this](const std::string& path) {
            looked.push_back(path);
            for (const auto& entry : m_entries) {
                if (entry.path == path) return entry;
            }
            return DroppedPath{path};
        };
    }
    std::vector<std::string> looked;

private:
    std::vector<DroppedPath> m_entries;
};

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
    FakeDisk disk({
        File("/home/p/存档 1.sav", 200ull << 30),
        {"/home/p/a folder", Kind::Folder, true},
        {"/home/p/pipe", Kind::Other, true},
        {"/home/p/gone", Kind::Missing},
        {"/home/p/locked.sav", Kind::RegularFile, false, 5},
        File("/home/p/caf\xe9.sav"),  // Latin-1, not UTF-8
        File("/home/p/two.txt", 0),
    });
    const auto plan = platform::PlanDrop(disk.Paths(), disk.Looker());
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"存档 1.sav", "two.txt"}));
    EXPECT_EQ(plan.files.front().size, 200ull << 30);
    EXPECT_EQ(plan.files.front().modifiedMs, 1000);
    EXPECT_EQ(plan.files.front().path, "/home/p/存档 1.sav");
    EXPECT_EQ(LeftOut(plan), (std::vector<std::pair<std::string, LeftOutReason>>{
                                 {"a folder", LeftOutReason::Folder},
                                 {"pipe", LeftOutReason::NotAFile},
                                 {"gone", LeftOutReason::Unreadable},
                                 {"locked.sav", LeftOutReason::Unreadable},
                                 {"caf\xe9.sav", LeftOutReason::UnusableName},
                             }));
}

// A drop hands over at most so many files; what it leaves out for another reason does not
// count towards them, and the paths past the limit are not even looked at.
TEST(DropPlan, FilesPastTheLimitAreLeftOutUnseen) {
    FakeDisk disk({File("/a"), {"/folder", Kind::Folder, true}, File("/b"), File("/c"), {"/d", Kind::Folder, true}});
    const auto plan = platform::PlanDrop(disk.Paths(), disk.Looker(), {.mostFiles = 2});
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(LeftOut(plan), (std::vector<std::pair<std::string, LeftOutReason>>{{"folder", LeftOutReason::Folder},
                                                                                 {"c", LeftOutReason::TooMany},
                                                                                 {"d", LeftOutReason::TooMany}}));
    EXPECT_EQ(disk.looked, (std::vector<std::string>{"/a", "/folder", "/b"}));
}

// The player reads what was left out and why, in the player's language: a few names (shown
// safely), then how many more.
TEST(DropPlan, TheNoticeCountsAndNamesWhatWasLeftOut) {
    using platform::LeftOutFile;
    EXPECT_EQ(platform::LeftOutNotice({}), "");
    EXPECT_EQ(platform::LeftOutNotice({{"/p/saves", "saves", LeftOutReason::Folder}}),
              "有 1 个拖放的文件没有交给游戏：\nsaves（文件夹）");
    const std::vector<LeftOutFile> many = {
        {"/p/a\nb", "a\nb", LeftOutReason::NotAFile},
        {"/p/c", "c", LeftOutReason::Unreadable},
        {"/p/d", "d", LeftOutReason::TooMany},
        {"/p/e", "e", LeftOutReason::TooMany},
        {"/p/f", "f", LeftOutReason::TooMany},
    };
    EXPECT_EQ(platform::LeftOutNotice(many, {.mostFiles = 100}),
              "有 5 个拖放的文件没有交给游戏：\na\\nb（不是普通文件）\nc（无法读取）\n"
              "d（超出每次拖放 100 个文件的上限）\n另有 2 个");
    // Three are named and none is counted; the fourth is counted, not named.
    const std::vector<LeftOutFile> three(many.begin() + 1, many.begin() + 4);
    EXPECT_EQ(platform::LeftOutNotice(three, {.mostFiles = 100}),
              "有 3 个拖放的文件没有交给游戏：\nc（无法读取）\nd（超出每次拖放 100 个文件的上限）\n"
              "e（超出每次拖放 100 个文件的上限）");
    const std::vector<LeftOutFile> four(many.begin() + 1, many.end());
    EXPECT_EQ(platform::LeftOutNotice(four, {.mostFiles = 100}),
              "有 4 个拖放的文件没有交给游戏：\nc（无法读取）\nd（超出每次拖放 100 个文件的上限）\n"
              "e（超出每次拖放 100 个文件的上限）\n另有 1 个");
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
