// Media keys on a real session bus (the suite runs under dbus-run-session): Play is
// "Загрузить", Pause and Stop are "Стоп", Volume is the level the stand-in plays at, and the
// station and its announced title reach the client (gdbus).
#include "controls.h"
#include "media_control.h"
#include "support.h"

#include "audio/audio.h"
#include "support/mpris_client.h"
#include "support/stream_server.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>

namespace webplayer {
namespace {

using namespace std::chrono_literals;
using testing::serveUntil;

constexpr auto busName = "org.mpris.MediaPlayer2.webplayer";

// Handle 0 means that nothing plays; the tests wait for it to change either way.
audio::Handle playerStream() {
    return webview::playingStream(control::playerView);
}

class MediaKeysTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        config = std::make_unique<testing::ConfigFolder>();
        ProgramTest::SetUp();
        media = startMediaControl();
        ASSERT_TRUE(media->onBus());
    }
    void TearDown() override {
        media.reset();
        ProgramTest::TearDown();
        config.reset();
    }

    // A gdbus command on a worker while the program's events are served.
    std::string bus(const std::string& arguments) {
        auto reply =
            std::async(std::launch::async, [arguments] { return radiotest::gdbus(arguments); });
        EXPECT_TRUE(
            serveUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }, 25000));
        return reply.get();
    }
    std::string call(const std::string& method) {
        return bus(radiotest::mprisCall(busName, method));
    }
    std::string property(const std::string& name) {
        return bus(radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", name));
    }
    bool propertyComesToHold(const std::string& name, const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            if (property(name).find(text) != std::string::npos) return true;
            testing::serve(200);
        }
        return false;
    }

    // The Volume the desktop reads, as near as gdbus prints it; -1 when it says no number.
    double volumeShown() {
        const std::string reply = property("Volume"); // "(<0.69999999999999996>,)"
        const auto at = reply.find('<');
        return at == std::string::npos ? -1 : std::strtod(reply.c_str() + at + 1, nullptr);
    }
    bool volumeComesToShow(double expected) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            if (std::abs(volumeShown() - expected) < 1e-6) return true;
            testing::serve(200);
        }
        return false;
    }
    std::string setVolume(const std::string& value) {
        return bus(radiotest::mprisSetVolume(busName, value));
    }

    std::unique_ptr<testing::ConfigFolder> config; // webplayer.conf is the test's own
    std::unique_ptr<desktop::MediaPlayer> media;
};

TEST_F(MediaKeysTest, PlayPlaysTheAddressEntryAndStopEndsIt) {
    radiotest::StreamServer station;
    radiotest::StreamOptions live;
    live.title = "Morning Show";
    station.addStream("/live", live);
    toolkit::setText(control::addressEntry, "  " + station.url("/live") + "\"");
    EXPECT_NE(property("PlaybackStatus").find("Stopped"), std::string::npos);

    call("Play");
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000))
        << webview::playerStatus(control::playerView);
    EXPECT_NE(playerPage().find(station.url("/live")), std::string::npos) << "not as Загрузить";
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
    EXPECT_TRUE(propertyComesToHold("Metadata", "Morning Show"));
    station.setTitle("/live", "Evening News");
    EXPECT_TRUE(propertyComesToHold("Metadata", "Evening News"));

    call("Stop");
    EXPECT_TRUE(serveUntil([] { return playerStream() == 0; }, 10000));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Stopped"));
}

// Play with nothing chosen since start-up plays the station played last, the check item off;
// once the listener has chosen, Play plays the entry.
TEST_F(MediaKeysTest, PlayWithNothingChosenPlaysTheLastStation) {
    radiotest::StreamServer station;
    station.addStream("/last");
    station.addStream("/typed");
    testing::makeFolder(config->path() + "radioplayers");
    testing::writeFile(config->path() + "radioplayers/webplayer.conf",
                       "lastStationAddress = " + station.url("/last") +
                           "\nlastStationName = Kept Station\n");
    call("Play");
    ASSERT_TRUE(
        serveUntil([&] { return playerStream() != 0 && station.requestCount("/last") > 0; }, 20000))
        << webview::playerStatus(control::playerView);
    EXPECT_EQ(toolkit::text(control::addressEntry), station.url("/last") + "\"");
    EXPECT_TRUE(propertyComesToHold("Metadata", "Kept Station"));

    call("Stop");
    ASSERT_TRUE(serveUntil([] { return playerStream() == 0; }, 10000));
    toolkit::setText(control::addressEntry, station.url("/typed") + "\"");
    call("Play");
    EXPECT_TRUE(serveUntil(
        [&] { return playerStream() != 0 && station.requestCount("/typed") > 0; }, 20000));
}

TEST_F(MediaKeysTest, PauseIsStopAndPlayPauseTogglesBetweenThem) {
    radiotest::StreamServer station;
    station.addStream("/live");
    toolkit::setText(control::addressEntry, station.url("/live") + "\"");
    call("PlayPause");
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
    call("Pause");
    EXPECT_TRUE(serveUntil([] { return playerStream() == 0; }, 10000));
    call("PlayPause");
    EXPECT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
    call("PlayPause");
    EXPECT_TRUE(serveUntil([] { return playerStream() == 0; }, 10000));
}

TEST_F(MediaKeysTest, TheStationLinksNameIsTheSource) {
    std::unique_ptr<radiotest::StreamServer> station;
    for (int attempt = 0; attempt < 50 && !station; ++attempt) {
        try {
            station = std::make_unique<radiotest::StreamServer>(8128); // MixFm, link 41
        } catch (const std::exception&) {
            testing::serve(200);
        }
    }
    ASSERT_TRUE(station) << "port 8128 stayed busy";
    station->addStream("/");
    click(41);
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
    EXPECT_TRUE(propertyComesToHold("Metadata", "MixFm"));
    // What the entry holds afterwards does not rename the station that plays.
    toolkit::setText(control::addressEntry, "something else");
    testing::serve(700);
    EXPECT_NE(property("Metadata").find("MixFm"), std::string::npos);
}

TEST_F(MediaKeysTest, NextAndPreviousAreNotOffered) {
    EXPECT_NE(property("CanGoNext").find("false"), std::string::npos);
    // Sent although the property says no: with nothing playing beforehand, a stream after the wait
    // could only come from this call.
    call("Next");
    testing::serve(200);
    EXPECT_EQ(playerStream(), 0u);
}

bool near(float volume, float expected) {
    return std::abs(volume - expected) < 1e-5f;
}

TEST_F(MediaKeysTest, VolumeSetsWhatTheStandInPlaysAtAndIsKeptAtClose) {
    radiotest::StreamServer station;
    station.addStream("/live");
    toolkit::setText(control::addressEntry, station.url("/live") + "\"");
    call("Play");
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
    EXPECT_TRUE(volumeComesToShow(0.5)) << volumeShown();
    const struct {
        const char* sent;
        float volume;
    } cases[] = {
        {"0.7", 0.7f},  {"0.333", 0.33f}, {"1e9", 1.0f},
        {"-3.0", 0.0f}, {"'nan'", 0.0f},  {"0.26", 0.26f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        setVolume(c.sent);
        EXPECT_TRUE(serveUntil([&] { return near(audio::volume(), c.volume); }, 10000))
            << audio::volume();
        EXPECT_TRUE(volumeComesToShow(c.volume)) << volumeShown();
    }
    // The wheel over the window moves what the desktop shows.
    toolkit::turnWheel(window::player, -1, 2);
    EXPECT_TRUE(serveUntil([] { return near(audio::volume(), 0.3f); }, 10000));
    EXPECT_TRUE(volumeComesToShow(0.3)) << volumeShown();

    toolkit::requestClose(window::player);
    ASSERT_TRUE(serveUntil([] { return !toolkit::isWindowOpen(window::player); }, 10000));
    // Beside the station played, which the file keeps too.
    const std::string kept = testing::readFile(config->path() + "radioplayers/webplayer.conf");
    EXPECT_NE(("\n" + kept).find("\nvolume = 30\n"), std::string::npos) << kept;
}

// The desktop may ask to play any text: a network address plays as "Загрузить" of it, shown in
// the entry as a station's address is; a file never plays.
TEST_F(MediaKeysTest, OpenUriPlaysANetworkAddressAsLoadWouldAndNeverAFile) {
    radiotest::StreamServer station;
    station.addStream("/live");
    const std::string pageBefore = playerPage();
    for (const char* refused :
         {"file:///etc/passwd", "/etc/passwd", "mms://127.0.0.1/live", "javascript:alert(1)"}) {
        call(std::string("OpenUri \"'") + refused + "'\"");
        testing::serve(200);
        EXPECT_EQ(playerStream(), 0u) << refused;
        EXPECT_EQ(playerPage(), pageBefore) << refused;
    }
    EXPECT_EQ(station.connectionCount(), 0);
    call("OpenUri \"'" + station.url("/live") + "'\"");
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000))
        << webview::playerStatus(control::playerView);
    EXPECT_EQ(toolkit::text(control::addressEntry), station.url("/live") + "\"");
    EXPECT_NE(playerPage().find(station.url("/live")), std::string::npos) << "not as Загрузить";
    EXPECT_EQ(station.requestCount("/live"), 1);
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
}

// What plays is named as the window names it: a link's name, else the address without the
// entry's closing quote and blanks; one station at a time, no next or previous.
TEST_F(MediaKeysTest, TheArtistIsTheStationsNameWithoutTheEntrysQuote) {
    radiotest::StreamServer station;
    station.addStream("/live");
    toolkit::setText(control::addressEntry, "   " + station.url("/live") + "\"  ");
    call("Play");
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
    EXPECT_TRUE(
        propertyComesToHold("Metadata", "'xesam:artist': <['" + station.url("/live") + "']>"))
        << property("Metadata");
    EXPECT_EQ(property("Metadata").find('"'), std::string::npos) << property("Metadata");
    EXPECT_NE(property("CanGoNext").find("false"), std::string::npos);
    EXPECT_NE(property("CanGoPrevious").find("false"), std::string::npos);
}

} // namespace
} // namespace webplayer
