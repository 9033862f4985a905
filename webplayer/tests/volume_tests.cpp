// The web player's volume: the level the stand-in plays at, the mouse wheel over the window,
// and webplayer.conf, which keeps it from one run to the next.
#include "controls.h"
#include "state.h"
#include "support.h"
#include "volume.h"

#include "audio/audio.h"
#include "support/stream_server.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace webplayer {
namespace {

using testing::serveUntil;

// Each test with a configuration folder of its own, made before the program starts.
class VolumeTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        config = std::make_unique<testing::ConfigFolder>();
        ProgramTest::SetUp();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        config.reset();
    }
    // The program ends and starts again, as a listener closes it and opens it later.
    void restart() {
        ProgramTest::TearDown();
        audio::setVolume(1.0f); // what the engine plays at unless told
        ProgramTest::SetUp();
    }

    std::string settingsFile() const { return config->path() + "radioplayers/webplayer.conf"; }

    // The close button of the player window, as the loop handles it.
    void closePlayer() {
        toolkit::requestClose(window::player);
        toolkit::Event event;
        for (int tries = 0; tries < 250 && event.kind != toolkit::eventKind::close; ++tries)
            event = toolkit::waitEvent(20);
        ASSERT_EQ(event.kind, toolkit::eventKind::close);
        EXPECT_EQ(handleEvent(event), Next::end);
    }

    std::unique_ptr<testing::ConfigFolder> config;
};

bool near(float volume, float expected) {
    return std::abs(volume - expected) < 1e-5f;
}

TEST_F(VolumeTest, AFirstRunPlaysAsLoudAsTheStreamPlayerAtItsDefault) {
    EXPECT_FLOAT_EQ(audio::volume(), 0.5f); // the stream player's 50
    closePlayer();
    EXPECT_FALSE(testing::fileExists(settingsFile())) << "nothing to keep";
}

TEST_F(VolumeTest, TheWheelOverTheWindowStepsTheVolumeAndCloseKeepsIt) {
    struct Turn {
        const char* where;
        int control; // -1: the window's own area
        int notches;
        float volume;
    };
    const Turn turns[] = {
        {"the skin, away from the user", -1, 3, 0.56f},
        {"the skin, towards the user", -1, -1, 0.54f},
        {"a station link", control::kissFm, 2, 0.58f},
        {"the address entry", control::addressEntry, -4, 0.50f},
        {"the indicator view", control::indicatorView, 1, 0.52f},
        {"the player view", control::playerView, 1, 0.54f},
        {"past the top", -1, 40, 1.0f},
        {"past the bottom", -1, -80, 0.0f},
        {"back up", -1, 35, 0.70f},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.where);
        toolkit::turnWheel(window::player, t.control, t.notches);
        EXPECT_TRUE(serveUntil([&] { return near(audio::volume(), t.volume); }, 5000))
            << audio::volume();
    }
    closePlayer();
    EXPECT_EQ(testing::readFile(settingsFile()), "volume = 70\n");

    // The next run starts where this one ended.
    restart();
    EXPECT_FLOAT_EQ(audio::volume(), 0.7f);
}

TEST_F(VolumeTest, TheWheelOverTheListWindowLeavesTheVolume) {
    testing::writeFile(listFile(), "one\r\ntwo\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    ASSERT_TRUE(toolkit::isWindowOpen(window::list));
    toolkit::turnWheel(window::list, control::listEditor, 3);
    toolkit::turnWheel(window::list, -1, 3);
    testing::serve(300);
    EXPECT_FLOAT_EQ(audio::volume(), 0.5f);
}

TEST_F(VolumeTest, AStoredLevelIsTheStartingVolumeAndAFileThatCannotBeWrittenCostsNothing) {
    testing::makeFolder(config->path() + "radioplayers");
    testing::writeFile(settingsFile(), "volume = 30\n");
    restart();
    EXPECT_FLOAT_EQ(audio::volume(), 0.3f);
    // The file turned into a folder meanwhile: the close goes on without it.
    std::filesystem::remove(settingsFile());
    testing::makeFolder(settingsFile() + "/inside");
    toolkit::turnWheel(window::player, -1, 1);
    EXPECT_TRUE(serveUntil([] { return near(audio::volume(), 0.32f); }, 5000));
    closePlayer();
    EXPECT_TRUE(std::filesystem::is_directory(settingsFile() + "/inside"));
}

// The station played last lives in the same file: neither write loses the other.
TEST_F(VolumeTest, TheVolumeAndTheLastStationShareTheFile) {
    radiotest::StreamServer station;
    station.addStream("/live");
    toolkit::setText(control::addressEntry, station.url("/live"));
    ASSERT_EQ(click(control::load), Next::carryOn);
    const std::string kept = "lastStationAddress = " + station.url("/live") + "\n";
    ASSERT_TRUE(serveUntil(
        [&] { return testing::readFile(settingsFile()).find(kept) != std::string::npos; }, 5000))
        << testing::readFile(settingsFile());
    toolkit::turnWheel(window::player, -1, 1);
    EXPECT_TRUE(serveUntil([] { return near(audio::volume(), 0.52f); }, 5000));
    closePlayer();
    const std::string both = testing::readFile(settingsFile());
    EXPECT_NE(both.find(kept), std::string::npos) << both;
    EXPECT_NE(both.find("volume = 52\n"), std::string::npos) << both;

    restart();
    EXPECT_FLOAT_EQ(audio::volume(), 0.52f);
    toolkit::setText(control::addressEntry, station.url("/live") + "?other\"");
    ASSERT_EQ(click(control::load), Next::carryOn);
    EXPECT_TRUE(serveUntil(
        [&] { return testing::readFile(settingsFile()).find("?other") != std::string::npos; },
        5000));
    EXPECT_NE(testing::readFile(settingsFile()).find("volume = 52\n"), std::string::npos);
}

} // namespace
} // namespace webplayer
