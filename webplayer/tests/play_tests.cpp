// The player view plays what the page names: a station on this machine, started by
// "Загрузить" and ended by "Стоп".
#include "audio/audio.h"
#include "controls.h"
#include "support.h"
#include "support/stream_server.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <functional>

namespace webplayer {
namespace {

using PlayTest = testing::ProgramTest;

// Serves the program's events until check() holds, at most timeoutMs.
bool serveUntil(const WebPlayer& player, int timeoutMs, const std::function<bool()>& check) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
        if (check()) return true;
        testing::serve(player, 100);
    }
    return check();
}

audio::Handle playerStream() {
    return webview::playingStream(control::playerView);
}

// The stream's heard position moves on.
bool advances(const WebPlayer& player, audio::Handle stream) {
    const std::int64_t before = audio::positionBytes(stream);
    return serveUntil(player, 10000, [&] { return audio::positionBytes(stream) > before + 8192; });
}

TEST_F(PlayTest, LoadPlaysTheTypedAddressAndStopEndsIt) {
    radiotest::StreamServer station;
    station.addStream("/live");
    toolkit::setText(control::addressEntry, "  " + station.url("/live") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);

    ASSERT_TRUE(serveUntil(player, 20000, [] { return playerStream() != 0; }))
        << webview::playerStatus(control::playerView);
    EXPECT_TRUE(advances(player, playerStream()));
    EXPECT_FALSE(webview::playerStatus(control::playerView).empty());
    EXPECT_NE(station.lastRequest().find("GET /live "), std::string::npos);

    ASSERT_EQ(click(control::stop), Next::carryOn);
    EXPECT_TRUE(serveUntil(player, 10000, [] { return playerStream() == 0; }));
    EXPECT_TRUE(serveUntil(player, 10000, [&] { return station.openConnections() == 0; }));
}

TEST_F(PlayTest, AnotherAddressReplacesTheOneThatPlays) {
    radiotest::StreamServer first, second;
    first.addStream("/one");
    second.addStream("/two");
    toolkit::setText(control::addressEntry, first.url("/one") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    ASSERT_TRUE(serveUntil(player, 20000, [] { return playerStream() != 0; }));
    const audio::Handle one = playerStream();

    toolkit::setText(control::addressEntry, second.url("/two") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    ASSERT_TRUE(
        serveUntil(player, 20000, [&] { return playerStream() != 0 && playerStream() != one; }));
    EXPECT_TRUE(advances(player, playerStream()));
    EXPECT_NE(second.lastRequest().find("GET /two "), std::string::npos);
    EXPECT_TRUE(serveUntil(player, 10000, [&] { return first.openConnections() == 0; }));
}

} // namespace
} // namespace webplayer
