#include <gtest/gtest.h>

#include <utility>

#include "platform/AddressForLog.h"

namespace {

TEST(AddressForLog, KeepsSchemeHostAndPathOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://portal.example/game/play.htm?token=s3cret#frag", "https://portal.example/game/play.htm"},
        {"http://user:pass@portal.example:8080/a?b", "http://portal.example:8080/a"},
        {"http://user:pass@portal.example", "http://portal.example"},
        {"http://portal.example?sid=1", "http://portal.example"},
        {"http://portal.example#@evil.example/", "http://portal.example"},
        {"http://portal.example/p@th/x?q", "http://portal.example/p@th/x"},
        {"HTTP://u:p@portal.example/", "HTTP://portal.example/"},
        {"foo+bar.baz-1://u@host/p", "foo+bar.baz-1://host/p"},
        {"file:///home/player/start.html", "file:///home/player/start.html"},
        {"http://例子.测试/路径", "http://例子.测试/路径"},
        // Without an authority only the scheme: the rest is a document, a script or a recipient.
        {"data:text/html,<h1>token</h1>", "data:"},
        {"javascript:steal(document.cookie)", "javascript:"},
        {"mailto:player@portal.example?subject=x", "mailto:"},
        {"about:blank", "about:"},
        // Only a "//" right after the scheme starts an authority, not one further on.
        {"data:text/plain,SECRET http://x", "data:"},
        {"javascript:f('tok')//http://u:p@h/", "javascript:"},
        {"DATA:,x://y/z", "DATA:"},
        {"http:/portal.example/a", "http:"},
        {"http:\\\\u:p@portal.example/", "http:"},
        // No scheme: a letter first, then letters, digits, "+", "-" or "." up to the first ":".
        {"no scheme at all", ""},
        {"", ""},
        {"://u:p@h/", ""},
        {"1http://u:p@h/", ""},
        {"a b://u:p@h/", ""},
        {" http://u:p@h/", ""},
        {"?q=http://u:p@h/", ""},
        // What stays may not end the log's line or drive a terminal, nor be anything but UTF-8.
        {"http://portal.example/a\nWARNING forged", "http://portal.example/a\\nWARNING forged"},
        {"http://portal.example/\x1b[2J\xc2\x9b", "http://portal.example/\\x1b[2J\\u009b"},
        {"http://portal.example/\xff\xe5\x9b", "http://portal.example/\\xff\\xe5\\x9b"},
    };
    for (const auto& [address, logged] : cases) {
        EXPECT_EQ(platform::AddressForLog(address), logged) << address;
    }
}

}  // namespace
