// Playlist parsers and the choice of parser, over bytes as stations hand them out.
#include "playlist/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pl = playlist;
using Entries = std::vector<std::string>;

namespace {

std::string utf16le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

struct ParseCase {
    const char* name;
    pl::Kind kind;
    std::string body;
    Entries expected;
};

// Printed by name, so that the test's name stays the same from one build to the next.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class Parsing : public testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, GivesTheEntriesInOrder) {
    EXPECT_EQ(pl::parse(GetParam().kind, GetParam().body), GetParam().expected);
}

const ParseCase parseCases[] = {
    {"m3u_plain", pl::Kind::m3u, "http://a/1\nhttp://a/2\n", {"http://a/1", "http://a/2"}},
    {"m3u_extended_crlf",
     pl::Kind::m3u,
     "#EXTM3U\r\n#EXTINF:-1,Radio\r\n  http://a/live  \r\n\r\n",
     {"http://a/live"}},
    {"m3u_cr_only", pl::Kind::m3u, "http://a/1\rhttp://a/2", {"http://a/1", "http://a/2"}},
    {"m3u_utf8_mark", pl::Kind::m3u, "\xEF\xBB\xBFhttp://a/1\n", {"http://a/1"}},
    {"m3u_relative", pl::Kind::m3u, "stream.mp3\n", {"stream.mp3"}},
    {"m3u_empty", pl::Kind::m3u, "", {}},
    {"pls_numbered_out_of_order",
     pl::Kind::pls,
     "[playlist]\nNumberOfEntries=2\nFile2=http://a/2\nTitle1=One\nfile1 = http://a/1\n"
     "Version=2\n",
     {"http://a/1", "http://a/2"}},
    {"pls_skips_bad_keys",
     pl::Kind::pls,
     "[playlist]\nFile=x\nFilex=y\nFile3=\nFile4=http://a/4",
     {"http://a/4"}},
    {"asx_refs_entities_decoded",
     pl::Kind::asx,
     "<ASX version=\"3.0\">\r\n<!-- <ref href=\"http://hidden/\"/> -->\r\n<Entry>\r\n"
     "<Ref HREF = \"mms://a/live?x=1&amp;y=2\" />\r\n<ref href='http://a/b'>\r\n"
     "<entryref href=\"http://a/other.asx\"/></Entry></ASX>",
     {"mms://a/live?x=1&y=2", "http://a/b"}},
    {"asx_unquoted_and_numeric_entities",
     pl::Kind::asx,
     "<asx><entry><ref href=http://a/&#49;&#x32;></entry></asx>",
     {"http://a/12"}},
    {"asx_unclosed", pl::Kind::asx, "<asx><ref href=\"http://a/", {"http://a/"}},
    {"asx_utf16", pl::Kind::asx, utf16le("<asx><ref href=\"http://a/\"/></asx>"), {"http://a/"}},
    {"reference_file",
     pl::Kind::reference,
     "[Reference]\r\nRef1=http://a/1?MSWMExt=.asf\r\n"
     "Ref2=http://a/2\r\n",
     {"http://a/1?MSWMExt=.asf", "http://a/2"}},
};

INSTANTIATE_TEST_SUITE_P(Playlists, Parsing, testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DecideCase {
    const char* name;
    const char* contentType;
    const char* path;
    std::string body;
    pl::Kind expected;
};

// Printed by name, so that the test's name stays the same from one build to the next.
void PrintTo(const DecideCase& c, std::ostream* out) {
    *out << c.name;
}

class Deciding : public testing::TestWithParam<DecideCase> {};

TEST_P(Deciding, PicksTheParser) {
    const auto& c = GetParam();
    EXPECT_EQ(pl::decide(c.contentType, c.path, c.body), c.expected);
}

const DecideCase decideCases[] = {
    {"m3u_by_type", "audio/x-mpegurl", "/listen", "http://a/1\n", pl::Kind::m3u},
    {"m3u_type_with_charset", "Audio/MPEGURL; charset=utf-8", "/", "http://a/1\n", pl::Kind::m3u},
    {"pls_by_type", "audio/x-scpls", "/", "File1=http://a/1\n", pl::Kind::pls},
    {"asx_by_type", "video/x-ms-asx", "/", "http://a/1", pl::Kind::asx},
    {"asx_sniffed_under_asf_type", "video/x-ms-asf", "/live", "<ASX version=\"3\"><ref/></ASX>",
     pl::Kind::asx},
    {"reference_sniffed", "video/x-ms-asf", "/live", "[Reference]\r\nRef1=http://a/",
     pl::Kind::reference},
    {"pls_sniffed_under_text", "text/plain", "/x", "\n[playlist]\nFile1=http://a/", pl::Kind::pls},
    {"m3u_by_extension", "text/plain", "/nashe.m3u", "http://a/1\r\n", pl::Kind::m3u},
    {"asx_by_extension_with_query", "application/octet-stream", "/asx.asx?uid=1&bit=128",
     "<asx><ref href=\"http://a/\"/></asx>", pl::Kind::asx},
    {"audio_is_not_a_playlist", "audio/mpeg", "/live", std::string("\xFF\xFB\x90\x00\x01", 5),
     pl::Kind::none},
    {"binary_under_playlist_type", "audio/x-mpegurl", "/x.m3u",
     std::string("\xFF\xFB\x90\x00\x01\x02", 6), pl::Kind::none},
    {"hls_left_to_the_engine", "application/vnd.apple.mpegurl", "/live.m3u8",
     "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\nseg1.ts\n", pl::Kind::none},
    {"html_page", "text/html", "/", "<html><body>hello</body></html>", pl::Kind::none},
};

INSTANTIATE_TEST_SUITE_P(Answers, Deciding, testing::ValuesIn(decideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentTypes, StreamTypesNeedNoLookAtTheBody) {
    EXPECT_TRUE(pl::isStreamContentType("audio/mpeg"));
    EXPECT_TRUE(pl::isStreamContentType("audio/aacp"));
    EXPECT_TRUE(pl::isStreamContentType("application/ogg"));
    EXPECT_FALSE(pl::isStreamContentType("audio/x-mpegurl"));
    EXPECT_FALSE(pl::isStreamContentType("audio/x-scpls"));
    EXPECT_FALSE(pl::isStreamContentType("video/x-ms-asf"));
    EXPECT_FALSE(pl::isStreamContentType("text/plain"));
    EXPECT_FALSE(pl::isStreamContentType(""));
}

TEST(Paths, ExtensionOfTheLastSegmentOnly) {
    EXPECT_EQ(pl::kindFromPath("http://h/a.pls?x=/b.mp3"), pl::Kind::pls);
    EXPECT_EQ(pl::kindFromPath("http://h/folk128.M3U"), pl::Kind::m3u);
    EXPECT_EQ(pl::kindFromPath("http://h/a.m3u/stream"), pl::Kind::none);
    EXPECT_EQ(pl::kindFromPath("http://h/x.wax#frag"), pl::Kind::asx);
    EXPECT_EQ(pl::kindFromPath("http://h/maximum?MSWMExt=.asf"), pl::Kind::none);
}

} // namespace
