// The web player against every hostile server mode, through its own commands: the address
// typed into the entry, "Загрузить" clicked, and after a while "Стоп". Whatever the server
// does, the window keeps answering, and neither the program nor the web engine's processes
// spin, hammer the server or swell; after "Стоп" nothing keeps working on the station. A
// server that is only odd gets played.
#include "server_modes.h"
#include "sweep_meters.h"

#include "controls.h"
#include "icecast/icecast_fixture.h"
#include "support.h"

#include "audio/audio.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace webplayer {
namespace {

using reliability::ServerMode;
using Clock = std::chrono::steady_clock;

class WebServerSweep : public testing::ProgramTest,
                       public ::testing::WithParamInterface<ServerMode> {
  protected:
    void SetUp() override {
        audio::setConnectTimeout(reliability::connectTimeoutMs);
        audio::setReconnectWindow(reliability::reconnectWindowMs);
        testing::ProgramTest::SetUp();
    }
    void TearDown() override {
        testing::ProgramTest::TearDown();
        audio::setConnectTimeout(5000);
        audio::setReconnectWindow(30000);
    }

    // Serves the program's events for ms, keeping the highest resident size.
    void serveFor(int ms, double& residentPeak) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            testing::serve(100);
            residentPeak = std::max(residentPeak, reliability::residentMb());
        }
    }
};

TEST_P(WebServerSweep, LoadThenStop) {
    const ServerMode& mode = GetParam();
    reliability::Watchdog watchdog(mode.name, 90000);
    radiotest::StreamServer server;
    mode.setUp(server);
    // Every address text of the program ends with the quote that closes the page's parameter.
    toolkit::setText(control::addressEntry, server.url(mode.path) + "\"");

    const double residentBefore = reliability::residentMb();
    double residentPeak = residentBefore;
    reliability::AnswerProbe probe([] { (void)toolkit::text(control::addressEntry); });

    watchdog.step("Загрузить");
    const reliability::CpuWindow afterLoad(server);
    const int loadMs = reliability::timedMs([&] { click(control::load); });
    serveFor(reliability::cpuWindowMs, residentPeak);
    const double loadShare = afterLoad.share();
    if (mode.plays) {
        EXPECT_GE(server.requestCount("/live"), 1) << "the stream the address leads to";
        EXPECT_NE(webview::playingStream(control::playerView), 0u)
            << webview::playerStatus(control::playerView);
    }

    watchdog.step("Стоп");
    const reliability::CpuWindow afterStop(server);
    const int stopMs = reliability::timedMs([&] { click(control::stop); });
    // Long enough to see work that goes on after "Стоп"; shorter than the first window to
    // keep the sweep's time down.
    serveFor(2000, residentPeak);
    const double stopShare = afterStop.share();
    const int connections = server.connectionCount();

    watchdog.step("a grab afterwards");
    const int grabMs = reliability::timedMs([] {
        int width = 0, height = 0;
        (void)toolkit::grabWindow(window::player, width, height);
    });
    probe.stop([&] { testing::serve(20); });

    std::printf("%s: load %d ms, stop %d ms, longest wait %d ms, CPU %.0f %% after load, "
                "%.0f %% after stop, %d connections, resident %+.1f MB\n",
                mode.name.c_str(), loadMs, stopMs, probe.longestWaitMs(), loadShare * 100,
                stopShare * 100, connections, residentPeak - residentBefore);
    EXPECT_LT(loadMs, reliability::answerBoundMs) << "\"Загрузить\" held the loop";
    EXPECT_LT(stopMs, reliability::answerBoundMs) << "\"Стоп\" held the loop";
    EXPECT_LT(probe.longestWaitMs(), reliability::answerBoundMs)
        << "a call from another thread waited this long for the window";
    EXPECT_LT(grabMs, reliability::answerBoundMs);
    EXPECT_LT(loadShare, reliability::cpuShareBound)
        << "share of one core after \"Загрузить\", the web engine's processes included";
    EXPECT_LT(stopShare, reliability::cpuShareBound)
        << "share of one core after \"Стоп\", the web engine's processes included";
    EXPECT_LE(connections, reliability::requestBound) << "connections for one click";
    EXPECT_LT(residentPeak - residentBefore, reliability::residentGrowthMb)
        << "MB resident: " << residentBefore << " before, " << residentPeak << " at most";
}

INSTANTIATE_TEST_SUITE_P(HostileServers, WebServerSweep,
                         ::testing::ValuesIn(reliability::hostileServerModes()),
                         [](const auto& info) { return reliability::testName(info.param); });

// A real Icecast's own playlist of its mount, typed in as listeners copy it from its pages.
using IcecastPlaylist = testing::ProgramTest;

TEST_F(IcecastPlaylist, LoadPlaysTheMount) {
    toolkit::setText(control::addressEntry, radiotest::icecast::url() + ".m3u\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    const auto stream = [] { return webview::playingStream(control::playerView); };
    ASSERT_TRUE(testing::serveUntil([&] { return stream() != 0; }, 20000))
        << webview::playerStatus(control::playerView);
    const std::int64_t before = audio::positionBytes(stream());
    EXPECT_TRUE(
        testing::serveUntil([&] { return audio::positionBytes(stream()) > before + 8192; }, 10000));
}

} // namespace
} // namespace webplayer
