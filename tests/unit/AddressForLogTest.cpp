#include <gtest/gtest.h>

#include <utility>

#include "platform/AddressForLog.h"

namespace {

TEST(AddressForLog, KeepsSchemeHostAndPathOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://portal.example/game/play.htm?token=s3cret#frag", "https://portal.example/game/play.htm"},
        {"http://user:pass@portal.example:8080/a?b", "http://portal.example:8080/a"},
        {"http://portal.example?sid=1", "http://portal.example"},
        {"http://portal.example/p@th/x?q", "http://portal.example/p@th/x"},
        {"data:text/html,<h1>token</h1>", "data:"},
        {"javascript:steal(document.cookie)", "javascript:"},
        {"no scheme at all", ""},
    };
    for (const auto& [address, logged] : cases) {
        EXPECT_EQ(platform::AddressForLog(address), logged) << address;
    }
}

}  // namespace
