// A file written under its partial name: moved into its place only when asked and never over a
// file that has the name, removed in every other case.
#include "platform/gtk/page/downloads/PartialFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::gtk::PartialFile;

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PartialFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/varnholt-partial-file.XXXXXX";
        ASSERT_NE(g_mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(PartialFileTest, AWholeFileGoesIntoItsPlaceAndAnythingElseIsRemoved) {
    const auto partial = folder / "a.bin.wkdownload";
    const auto destination = folder / "a.bin";
    {
        PartialFile file(partial.string());
        ASSERT_TRUE(file.Create(nullptr));
        ASSERT_TRUE(file.Write("whole ", nullptr) && file.Write("file", nullptr));
        EXPECT_EQ(file.Written(), 10u);
        ASSERT_TRUE(file.Close(nullptr));
        ASSERT_TRUE(file.MoveTo(destination.string(), nullptr));
    }
    EXPECT_EQ(Read(destination), "whole file");
    EXPECT_FALSE(std::filesystem::exists(partial));

    // A part, never moved: gone with the object.
    {
        PartialFile file(partial.string());
        ASSERT_TRUE(file.Create(nullptr));
        ASSERT_TRUE(file.Write("a part", nullptr));
    }
    EXPECT_FALSE(std::filesystem::exists(partial));

    // A file of the player's took the name: it stays as it was, and the part goes.
    std::ofstream(folder / "b.bin") << "the player's own";
    {
        PartialFile file((folder / "b.bin.wkdownload").string());
        ASSERT_TRUE(file.Create(nullptr));
        ASSERT_TRUE(file.Write("the download", nullptr) && file.Close(nullptr));
        EXPECT_FALSE(file.MoveTo((folder / "b.bin").string(), nullptr));
    }
    EXPECT_EQ(Read(folder / "b.bin"), "the player's own");
    EXPECT_FALSE(std::filesystem::exists(folder / "b.bin.wkdownload"));

    // Nor is it made over a file that has its own name, which stays.
    std::ofstream(folder / "c.bin.wkdownload") << "someone's";
    {
        PartialFile file((folder / "c.bin.wkdownload").string());
        EXPECT_FALSE(file.Create(nullptr));
    }
    EXPECT_EQ(Read(folder / "c.bin.wkdownload"), "someone's");
}

}  // namespace
