// Network streams against the in-test ICY server on 127.0.0.1: metadata, titles in both
// encodings, and servers that misbehave in every way a radio player meets.
#include "audio/audio.h"
#include "audio/diagnostics.h"
#include "support/stream_server.h"
#include "support/test_media.h"
#include "url_fixture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

using audiotest::secondsSince;
using audiotest::waitUntil;
using Clock = std::chrono::steady_clock;

namespace {

class UrlStream : public audiotest::UrlStreamTest {
  protected:
    double heard(audio::Handle h) { return audio::bytesToSeconds(h, audio::positionBytes(h)); }
};

TEST_F(UrlStream, PlaysAndDeliversTheMetadataTextAsSent) {
    radiotest::StreamOptions options;
    options.title = "Artist - First";
    server_.addStream("/live", options);
    const audio::Handle h = open(server_.url("/live"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    EXPECT_EQ(audio::lengthBytes(h), -1); // live: no length
    ASSERT_TRUE(waitUntil([&] { return audio::tags(h, audio::tagKind::meta).has_value(); }, 3000));
    EXPECT_EQ(*audio::tags(h, audio::tagKind::meta), "StreamTitle='Artist - First';");
    EXPECT_EQ(*audio::rawMetadata(h), "StreamTitle='Artist - First';");
    EXPECT_FALSE(audio::tags(h, audio::tagKind::id3v1));

    server_.setTitle("/live", "Artist - Second");
    EXPECT_TRUE(waitUntil(
        [&] { return audio::tags(h, audio::tagKind::meta) == "StreamTitle='Artist - Second';"; },
        5000));
    EXPECT_EQ(audio::activityOf(h), audio::activity::playing);
    EXPECT_GT(heard(h), 0.0);
    EXPECT_NE(server_.lastRequest().find("Icy-MetaData: 1"), std::string::npos);
}

TEST_F(UrlStream, Utf8TitlesStayAndCp1251TitlesBecomeUtf8) {
    struct Case {
        std::string sent, shown;
    };
    const Case cases[] = {
        // "Кино – Группа крови" in UTF-8 and in cp1251 (the dash is 0x96 there)
        {"StreamTitle='Кино – Группа';", "StreamTitle='Кино – Группа';"},
        {"StreamTitle='\xca\xe8\xed\xee \x96 \xc3\xf0\xf3\xef\xef\xe0';",
         "StreamTitle='Кино – Группа';"},
        // characters cp1251 lacks keep theirs
        {"StreamTitle='中 Ж';", "StreamTitle='中 Ж';"},
        {"StreamTitle='Beyoncé - Halo';", "StreamTitle='Beyoncé - Halo';"},
        {"StreamTitle='Plain ASCII';", "StreamTitle='Plain ASCII';"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "/s" + std::to_string(n++);
        server_.addStream(path);
        server_.setMetadataBlock(path, c.sent);
        const audio::Handle h = open(server_.url(path));
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(audio::play(h));
        ASSERT_TRUE(waitUntil([&] { return audio::rawMetadata(h).has_value(); }, 3000));
        EXPECT_EQ(*audio::rawMetadata(h), c.sent);
        EXPECT_EQ(*audio::tags(h, audio::tagKind::meta), c.shown);
        audio::freeStream(h);
    }
}

TEST_F(UrlStream, HugeAndMalformedMetadataArriveAsTheyCame) {
    const std::string cases[] = {
        "StreamTitle='" + std::string(4000, 'x') + "';",
        std::string(4079, 'y'),
        std::string(4080, 'z'),
        "StreamTitle='never closed",
        "no fields at all \x01\x02\x7f",
        "StreamTitle=';StreamUrl='",
        "StreamTitle='a';StreamTitle='b';",
    };
    int n = 0;
    for (const auto& sent : cases) {
        const std::string path = "/m" + std::to_string(n++);
        server_.addStream(path);
        server_.setMetadataBlock(path, sent);
        const audio::Handle h = open(server_.url(path));
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(audio::play(h));
        ASSERT_TRUE(waitUntil([&] { return audio::rawMetadata(h).has_value(); }, 3000)) << n;
        EXPECT_EQ(*audio::rawMetadata(h), sent) << n;
        EXPECT_EQ(audio::activityOf(h), audio::activity::playing);
        audio::freeStream(h);
    }
}

TEST_F(UrlStream, AStationWithoutMetadataHasNoTitle) {
    radiotest::StreamOptions options;
    options.metaint = 0;
    server_.addStream("/quiet", options);
    const audio::Handle h = open(server_.url("/quiet"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    ASSERT_TRUE(waitUntil([&] { return heard(h) > 0.5; }, 3000));
    EXPECT_FALSE(audio::tags(h, audio::tagKind::meta));
}

TEST_F(UrlStream, RefusedNeverAnsweringStallingAndGarbageServersFailWithinTheTimeout) {
    radiotest::StreamOptions headersOnly;
    headersOnly.stallAfter = 0;
    server_.addStream("/stall", headersOnly);
    radiotest::StreamOptions garbage;
    garbage.garbage = true;
    server_.addStream("/garbage", garbage);
    server_.addResponse("/page", "text/html", "<html><body>not a stream</body></html>");
    server_.addResponse("/missing", "text/plain", "gone", 404);

    radiotest::StreamServer silent;
    silent.setSilent(true);
    radiotest::StreamServer refusing;
    refusing.setRefusing(true);

    const std::string urls[] = {refusing.url("/live"), silent.url("/live"),
                                server_.url("/stall"), server_.url("/garbage"),
                                server_.url("/page"),  server_.url("/missing")};
    for (const auto& url : urls) {
        const auto started = Clock::now();
        EXPECT_EQ(open(url), 0u) << url;
        EXPECT_LT(secondsSince(started), 1.5 + 1.0) << url;
    }
}

TEST_F(UrlStream, AddressesOfOtherSchemesAreRefused) {
    for (const std::string url : {"", "file:///etc/passwd", "/etc/passwd", "ftp://127.0.0.1/x.mp3",
                                  "concat:a|b", "tcp://127.0.0.1:1", "subfile,,start,0,end,0,,:x"})
        EXPECT_EQ(open(url), 0u) << url;
}

TEST_F(UrlStream, FollowsRedirectsAndPlaysWithoutAKnownContentType) {
    radiotest::StreamOptions octets;
    octets.contentType = "application/octet-stream";
    server_.addStream("/octets", octets);
    server_.addStream("/live");
    server_.addRedirect("/moved", server_.url("/live"));
    for (const std::string path : {"/octets", "/moved"}) {
        const audio::Handle h = open(server_.url(path));
        ASSERT_NE(h, 0u) << path;
        ASSERT_TRUE(audio::play(h));
        EXPECT_TRUE(waitUntil([&] { return heard(h) > 0.2; }, 3000)) << path;
    }
}

TEST_F(UrlStream, AWholeFileOverHttpEndsInsteadOfReconnecting) {
    server_.addResponse("/song.mp3", "audio/mpeg", radiotest::sineMp3(0.6, 440));
    const audio::Handle h = open(server_.url("/song.mp3"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    ASSERT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::stopped; }, 4000));
    EXPECT_NEAR(heard(h), 0.6, 0.1);
    EXPECT_EQ(server_.connectionCount(), 1);
}

TEST_F(UrlStream, ADroppedStreamReconnectsOnTheSameHandle) {
    server_.addStream("/live");
    const audio::Handle h = open(server_.url("/live"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    ASSERT_TRUE(waitUntil([&] { return heard(h) > 0.3; }, 3000));

    server_.setRefusing(true);
    server_.dropConnections();
    // Stalled while it tries (the burst already buffered may play out first).
    EXPECT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::stalled; }, 6000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(audio::activityOf(h), audio::activity::stalled);
    const double before = heard(h);

    server_.setRefusing(false);
    ASSERT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::playing; }, 8000));
    EXPECT_TRUE(waitUntil([&] { return heard(h) > before + 0.3; }, 3000));
    EXPECT_GE(server_.connectionCount(), 2);
}

TEST_F(UrlStream, ADropWithoutRecoveryEndsAfterTheReconnectWindow) {
    audio::setReconnectWindow(1500);
    radiotest::StreamOptions closing;
    closing.closeAfter = 20000; // a little over a second of audio, then the server goes away
    server_.addStream("/live", closing);
    const audio::Handle h = open(server_.url("/live"));
    ASSERT_NE(h, 0u);
    server_.setRefusing(true);
    ASSERT_TRUE(audio::play(h));
    bool sawStalled = false;
    const auto started = Clock::now();
    ASSERT_TRUE(waitUntil(
        [&] {
            const int a = audio::activityOf(h);
            sawStalled = sawStalled || a == audio::activity::stalled;
            return a == audio::activity::stopped;
        },
        8000));
    EXPECT_TRUE(sawStalled);
    EXPECT_GT(secondsSince(started), 1.5); // not before the window has passed
    EXPECT_TRUE(audio::freeStream(h));
}

TEST_F(UrlStream, AStallMidStreamReportsStalledThenReconnects) {
    radiotest::StreamOptions stalling;
    stalling.stallAfter = 24000;
    stalling.burstBytes = 24000;
    server_.addStream("/live", stalling);
    const audio::Handle h = open(server_.url("/live"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    EXPECT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::stalled; }, 5000));
    // The stall counts as a drop after the timeout; the new connection plays again.
    EXPECT_TRUE(waitUntil([&] { return server_.connectionCount() >= 2; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::playing; }, 5000));
}

TEST_F(UrlStream, FreeingWhileTheServerStallsReturnsAtOnce) {
    radiotest::StreamOptions stalling;
    stalling.stallAfter = 4000;
    stalling.burstBytes = 4000;
    server_.addStream("/live", stalling);
    const audio::Handle h = audio::openUrl(server_.url("/live"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto started = Clock::now();
    EXPECT_TRUE(audio::freeStream(h));
    EXPECT_LT(secondsSince(started), 0.1);
    EXPECT_EQ(audio::activityOf(h), 0);
}

} // namespace
