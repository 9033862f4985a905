// The stream player against every hostile server mode, through its own command: the address
// typed into the entry and "Load FM" clicked. Whatever the server does, the window keeps
// answering, the player does not spin, does not hammer the server and does not swell; a server
// that is only odd gets played.
#include "server_modes.h"
#include "sweep_meters.h"

#include "icecast/icecast_fixture.h"
#include "monitor.h"
#include "player_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace streamplayer {
namespace {

using reliability::ServerMode;
using Clock = std::chrono::steady_clock;

class ServerSweep : public testing::PlayerTest, public ::testing::WithParamInterface<ServerMode> {
  protected:
    void TearDown() override {
        testing::PlayerTest::TearDown();
        audio::setConnectTimeout(5000);
        audio::setReconnectWindow(30000);
    }
};

TEST_P(ServerSweep, LoadFm) {
    const ServerMode& mode = GetParam();
    reliability::Watchdog watchdog(mode.name, 90000);
    audio::setConnectTimeout(reliability::connectTimeoutMs);
    audio::setReconnectWindow(reliability::reconnectWindowMs);
    start();
    radiotest::StreamServer server;
    mode.setUp(server);
    toolkit::setText(control::addressEntry, server.url(mode.path));
    std::vector<float> spectrum(spectrumBufferSize, 0.0f);

    const double residentBefore = reliability::residentMb();
    double residentPeak = residentBefore;
    reliability::AnswerProbe probe([] { (void)toolkit::text(control::volumeLabel); });
    const reliability::CpuWindow cpu(server);
    watchdog.step("Load FM");
    const int loadMs = reliability::timedMs([&] { click(control::loadFm); });
    watchdog.step("the loop after Load FM");
    // The loop turns and the display draws (one monitor cycle per turn, on this thread).
    const auto end = Clock::now() + std::chrono::milliseconds(reliability::cpuWindowMs);
    while (Clock::now() < end) {
        runTurn(40);
        runMonitorCycle(spectrum.data());
        residentPeak = std::max(residentPeak, reliability::residentMb());
    }
    const double cpuShare = cpu.share();
    const int connections = server.connectionCount();
    if (mode.plays) {
        EXPECT_GE(server.requestCount("/live"), 1) << "the stream the address leads to";
        EXPECT_TRUE(playing()) << "activity " << activity();
    }

    watchdog.step("a grab and a click afterwards");
    const int grabMs = reliability::timedMs([] {
        int width = 0, height = 0;
        (void)toolkit::grabWindow(window::player, width, height);
    });
    const int volumeMs = reliability::timedMs([&] { click(control::volumeUp); });
    probe.stop([] { runTurn(10); });

    std::printf("%s: Load FM %d ms, longest wait %d ms, CPU %.0f %%, %d connections, "
                "resident %+.1f MB\n",
                mode.name.c_str(), loadMs, probe.longestWaitMs(), cpuShare * 100, connections,
                residentPeak - residentBefore);
    EXPECT_LT(loadMs, reliability::answerBoundMs) << "\"Load FM\" held the loop";
    EXPECT_LT(probe.longestWaitMs(), reliability::answerBoundMs)
        << "a call from another thread waited this long for the window";
    EXPECT_LT(grabMs, reliability::answerBoundMs);
    EXPECT_LT(volumeMs, reliability::answerBoundMs);
    EXPECT_LT(cpuShare, reliability::cpuShareBound) << "share of one core after the click";
    EXPECT_LE(connections, reliability::requestBound) << "connections for one click";
    EXPECT_LT(residentPeak - residentBefore, reliability::residentGrowthMb)
        << "MB resident: " << residentBefore << " before, " << residentPeak << " at most";
}

INSTANTIATE_TEST_SUITE_P(HostileServers, ServerSweep,
                         ::testing::ValuesIn(reliability::hostileServerModes()),
                         [](const auto& info) { return reliability::testName(info.param); });

// A real Icecast's own playlist of its mount, typed in as listeners copy it from its pages.
using IcecastPlaylist = testing::PlayerTest;

TEST_F(IcecastPlaylist, LoadFmPlaysTheMount) {
    start();
    toolkit::setText(control::addressEntry, radiotest::icecast::url() + ".m3u");
    click(control::loadFm);
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    const audio::Handle h = state().currentStream;
    EXPECT_TRUE(turnUntil([&] { return audio::bytesToSeconds(h, audio::positionBytes(h)) > 0.3; }));
}

} // namespace
} // namespace streamplayer
