#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/DroppedFiles.h"
#include "platform/posix/PosixFileAccess.h"

namespace {

class DroppedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("dropped-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "a folder");
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& content) const {
        std::ofstream(folder / name, std::ios::binary) << content;
        return (folder / name).string();
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::vector<std::string> Names(const platform::DroppedFilesRead& read) const {
        std::vector<std::string> names;
        for (const auto& file : read.files) names.push_back(file.name + "=" + file.content);
        return names;
    }

    std::filesystem::path folder;
    platform::posix::PosixFileAccess files;
};

// Only regular files reach the page, in the order dropped; a pipe is never waited on.
TEST_F(DroppedFiles, ThePageGetsTheRegularFilesAndNothingElse) {
    const auto read = platform::ReadDroppedFiles(
        files, {Write("存档 1.sav", "one"), Path("a folder"), Path("pipe"), Path("missing"), Write("two.txt", "")});
    EXPECT_EQ(Names(read), (std::vector<std::string>{"存档 1.sav=one", "two.txt="}));
    EXPECT_EQ(read.leftOut, (std::vector<std::string>{Path("a folder"), Path("pipe"), Path("missing")}));
}

// A drop's files are bounded in number and in bytes together: what would pass the bound is
// left out, and what still fits after it is handed over.
TEST_F(DroppedFiles, WhatWouldPassTheLimitsIsLeftOut) {
    const platform::DropLimits limits{.mostFiles = 2, .mostBytes = 10};
    const auto read = platform::ReadDroppedFiles(
        files, {Write("a", "123456"), Write("b", "12345"), Write("c", "1234"), Write("d", "")}, limits);
    EXPECT_EQ(Names(read), (std::vector<std::string>{"a=123456", "c=1234"}));
    EXPECT_EQ(read.leftOut, (std::vector<std::string>{Path("b"), Path("d")}));
}

}  // namespace
