// The probe's reading of HTTP heads and chunked bodies.
#include "webview/http_head.h"

#include <gtest/gtest.h>

namespace {

using webview::headEnd;
using webview::parseHead;
using webview::unchunk;

TEST(HttpHead, EndsAtTheFirstBlankLineOfEitherStyle) {
    const struct {
        std::string bytes;
        std::size_t end;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody", 25},
        {"HTTP/1.0 200 OK\nA: b\n\nbody", 22},
        {"HTTP/1.0 200 OK\r\nA: b\r\n", std::string::npos},
        {"HTTP/1.0 200 OK\r\nA: b\r\n\r", std::string::npos},
        {"", std::string::npos},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headEnd(c.bytes), c.end) << c.bytes;
}

TEST(HttpHead, ReadsStatusAndTheFieldsTheProbeNeeds) {
    auto head = parseHead("HTTP/1.1 302 Found\r\ncontent-TYPE:  audio/x-scpls \r\n"
                          "Location: http://x/y\r\nContent-Length: 12\r\n"
                          "Transfer-Encoding: chunked\r\n\r\n");
    EXPECT_TRUE(head.http);
    EXPECT_EQ(head.status, 302);
    EXPECT_EQ(head.contentType, "audio/x-scpls");
    EXPECT_EQ(head.location, "http://x/y");
    EXPECT_EQ(head.contentLength, 12u);
    EXPECT_TRUE(head.chunked);
}

TEST(HttpHead, OtherStatusLinesAreNotHttp) {
    for (const char* line : {"ICY 200 OK\r\n\r\n", "HTTP/1.0\r\n\r\n", "HTTP/1.0 2x0 OK\r\n\r\n",
                             "garbage\r\n\r\n", ""})
        EXPECT_FALSE(parseHead(line).http) << line;
}

TEST(HttpHead, ChunkedBodiesAreJoinedAsFarAsTheyCame) {
    const struct {
        std::string body, data;
    } cases[] = {
        {"5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n", "hello world"},
        {"5\nhello\n0\n\n", "hello"},
        {"a\r\n0123", "0123"},
        {"zz\r\nxx", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unchunk(c.body), c.data) << c.body;
}

} // namespace
