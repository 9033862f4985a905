// The player view plays what the page names: a station on this machine, started by
// "Загрузить" and ended by "Стоп".
#include "controls.h"
#include "local_station.h"
#include "support.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <chrono>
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

TEST_F(PlayTest, LoadPlaysTheTypedAddressAndStopEndsIt) {
    testing::LocalStation station;
    ASSERT_TRUE(station.listening());
    toolkit::setText(control::addressEntry, "  " + station.address("/live") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);

    EXPECT_TRUE(serveUntil(player, 20000, [] {
        return webview::playingStream(control::playerView) != 0;
    })) << webview::playerStatus(control::playerView);
    EXPECT_TRUE(
        serveUntil(player, 20000, [&] { return station.mostBytesToOneListener() > 2 * 44100; }));
    EXPECT_FALSE(webview::playerStatus(control::playerView).empty());
    for (const std::string& path : station.requestedPaths())
        EXPECT_EQ(path, "/live");

    ASSERT_EQ(click(control::stop), Next::carryOn);
    EXPECT_TRUE(
        serveUntil(player, 10000, [] { return webview::playingStream(control::playerView) == 0; }));
    EXPECT_TRUE(serveUntil(player, 10000, [&] { return station.listeners() == 0; }));
}

TEST_F(PlayTest, AnotherAddressReplacesTheOneThatPlays) {
    testing::LocalStation first, second;
    ASSERT_TRUE(first.listening() && second.listening());
    toolkit::setText(control::addressEntry, first.address("/one") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    ASSERT_TRUE(
        serveUntil(player, 20000, [] { return webview::playingStream(control::playerView) != 0; }));

    toolkit::setText(control::addressEntry, second.address("/two") + "\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    EXPECT_TRUE(
        serveUntil(player, 20000, [&] { return second.mostBytesToOneListener() > 2 * 44100; }));
    EXPECT_TRUE(serveUntil(player, 10000, [&] { return first.listeners() == 0; }));
}

} // namespace
} // namespace webplayer
