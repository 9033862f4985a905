// Station addresses that serve playlists, redirects and pages, against the in-test server: each
// either plays the tone of the entry it should, or fails within the connect timeout.
#include "audio/audio.h"
#include "support/playlist_cases.h"
#include "url_fixture.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using audiotest::secondsSince;
using audiotest::waitUntil;
using Clock = std::chrono::steady_clock;
using radiotest::PlaylistFailure;

namespace {

int urlFailureOf(PlaylistFailure why) {
    switch (why) {
    case PlaylistFailure::noAnswer:
        return audio::urlFailure::noAnswer;
    case PlaylistFailure::refused:
        return audio::urlFailure::refused;
    case PlaylistFailure::notFound:
        return audio::urlFailure::notFound;
    case PlaylistFailure::notAudio:
        return audio::urlFailure::notAudio;
    default:
        return audio::urlFailure::unknown;
    }
}

class PlaylistAddresses : public audiotest::UrlStreamTest {
  protected:
    // The bin where the stream's spectrum peaks once it has played a little.
    long peakBin(audio::Handle h) {
        EXPECT_TRUE(audio::play(h));
        EXPECT_TRUE(waitUntil(
            [&] { return audio::bytesToSeconds(h, audio::positionBytes(h)) > 0.3; }, 5000));
        std::array<float, 1024> m{};
        EXPECT_TRUE(audio::fft2048(h, m.data()));
        return std::max_element(m.begin(), m.end()) - m.begin();
    }
};

TEST_F(PlaylistAddresses, PlayTheRightEntryOrFailWithinTheConnectTimeout) {
    constexpr double timeoutSeconds = 1.5; // the fixture's connect timeout
    for (const auto& c : radiotest::servePlaylistCases(server_)) {
        SCOPED_TRACE(c.name);
        int failure = -1;
        const auto started = Clock::now();
        const audio::Handle h = audio::openUrl(server_.url(c.path), &failure);
        // The whole open, every playlist and entry tried included; the margin is for a
        // loaded machine, far below a second timeout.
        EXPECT_LT(secondsSince(started), timeoutSeconds + 1.0);
        if (h) opened_.push_back(h);
        if (c.tone == 0) {
            EXPECT_EQ(h, 0u);
            if (c.why != PlaylistFailure::any) {
                EXPECT_EQ(failure, urlFailureOf(c.why));
            }
            continue;
        }
        EXPECT_NE(h, 0u);
        if (!h) continue;
        EXPECT_EQ(failure, audio::urlFailure::unknown);
        EXPECT_NEAR(double(peakBin(h)), radiotest::toneBin(c.tone), 1.0);
        audio::freeStream(h);
    }
}

TEST_F(PlaylistAddresses, APlaylistIsFetchedOnceAndAStreamOnce) {
    radiotest::servePlaylistCases(server_);
    const audio::Handle h = open(server_.url("/list.m3u"));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(server_.requestCount("/list.m3u"), 1);
    EXPECT_EQ(server_.requestCount("/tone880"), 1);
}

TEST_F(PlaylistAddresses, ADroppedEntryReconnectsThroughItsPlaylist) {
    radiotest::servePlaylistCases(server_);
    const audio::Handle h = open(server_.url("/dead-first.pls"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    ASSERT_TRUE(waitUntil([&] { return audio::positionBytes(h) > 0; }, 5000));
    server_.dropConnections();
    EXPECT_TRUE(waitUntil([&] { return server_.requestCount("/dead-first.pls") >= 2; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return server_.requestCount("/tone440") >= 2; }, 5000));
    EXPECT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::playing; }, 5000));
}

TEST_F(PlaylistAddresses, FailuresOfThePlainAddressAreTold) {
    // Port 1: nothing of this machine's listens there. (A closed ephemeral port may be taken by
    // another suite's server in the meantime.)
    const std::string refused = "http://127.0.0.1:1/live";
    server_.addResponse("/gone", "text/plain", "gone", 410);
    server_.addResponse("/busy", "text/plain", "busy", 503);
    server_.addRaw("/hold", "", true);
    struct Case {
        std::string url;
        int failure;
    };
    const Case cases[] = {
        {refused, audio::urlFailure::refused},
        {server_.url("/busy"), audio::urlFailure::refused},
        {server_.url("/gone"), audio::urlFailure::refused},
        {server_.url("/missing"), audio::urlFailure::notFound},
        {server_.url("/hold"), audio::urlFailure::noAnswer},
        {"mms://127.0.0.1:1/europa", audio::urlFailure::unknown},
        {"file:///etc/hostname", audio::urlFailure::unknown},
    };
    for (const auto& c : cases) {
        int failure = -1;
        EXPECT_EQ(audio::openUrl(c.url, &failure), 0u) << c.url;
        EXPECT_EQ(failure, c.failure) << c.url;
    }
}

} // namespace
