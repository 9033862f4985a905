// "Запись", "Делить по названиям" and "Выключить через" of the player window's menu, through
// the real window (offscreen), the real engine and an ICY server on 127.0.0.1, with XDG folders
// of each test's own (the music folder named by their user-dirs.dirs).
#include "context_menu.h"
#include "controls.h"
#include "player_fixture.h"
#include "recording.h"

#include "support/answered_menu.h"
#include "support/recorded_station.h"
#include "support/stream_server.h"
#include "support/test_media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace streamplayer::testing {
namespace {

using radiotest::recordItem, radiotest::splitItem, radiotest::timerHeading, radiotest::timer15,
    radiotest::timerNone;

class RecordTest : public PlayerTest {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
            ::setenv(name, folder.file(name).c_str(), 1);
        std::filesystem::create_directories(folder.file("XDG_CONFIG_HOME/radioplayers"));
        radiotest::nameMusicFolder(folder.file("XDG_CONFIG_HOME"), folder.file("Музыка"));
        radiotest::serveRecordedStations(server);
    }
    void TearDown() override {
        toolkit::replaceMenu({});
        toolkit::replaceMessageBox({});
        PlayerTest::TearDown();
    }

    std::vector<toolkit::MenuItem> menu(int choose = -1) {
        return radiotest::answeredMenu(window::player, -1, choose,
                                       [&](const auto& shown) { return turnUntil(shown, 3000); });
    }
    void choose(int item) { menu(item); }
    bool checked(int item) { return menu()[std::size_t(item)].checked == true; }

    void playAddress(const std::string& address) {
        toolkit::setText(control::addressEntry, address);
        click(control::loadFm);
        ASSERT_TRUE(turnUntil(playing)) << address;
        // Its title is known, so that the recording's first file is named by it.
        ASSERT_TRUE(turnUntil([] { return audio::tags(state().currentStream, 5).has_value(); }));
    }

    // What was recorded of the station at `path`.
    std::vector<std::string> recorded(const std::string& path = "/live") {
        return radiotest::recordedNames(stationFolder(path));
    }
    std::uintmax_t recordedBytes(const std::string& path = "/live") {
        return radiotest::recordedBytes(stationFolder(path));
    }
    std::string stationFolder(const std::string& path) {
        return radiotest::stationFolder(folder.file("Музыка"), server.url(path));
    }

    radiotest::StreamServer server;
};

TEST_F(RecordTest, TheMenuOffersRecordingAndTheSleepTimerAfterTheKeptItems) {
    start();
    auto items = menu();
    std::vector<std::string> texts;
    for (const auto& item : items)
        texts.push_back(item.text);
    ASSERT_EQ(texts.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(texts.begin() + recordItem, texts.end()),
              radiotest::recordingMenuTexts);
    // Nothing plays: nothing to record. Splitting is on until turned off; no timer runs.
    EXPECT_FALSE(items[recordItem].enabled);
    EXPECT_EQ(items[recordItem].checked, std::optional<bool>(false));
    EXPECT_TRUE(items[splitItem].enabled);
    EXPECT_EQ(items[splitItem].checked, std::optional<bool>(true));
    EXPECT_FALSE(items[timerHeading].enabled);
    EXPECT_EQ(items[timerNone].checked, std::optional<bool>(true));
    for (int i = timer15; i < timerNone; ++i)
        EXPECT_EQ(items[std::size_t(i)].checked, std::optional<bool>(false)) << i;

    // A station plays: it can be recorded.
    playAddress(server.url("/live"));
    EXPECT_TRUE(menu()[recordItem].enabled);
    // A local file: neither item.
    writeWav("song.wav", 2.0);
    toolkit::replaceFileDialog(
        [&](const std::string&, const std::string&) { return folder.file("song.wav"); });
    click(control::openMp3);
    ASSERT_TRUE(turnUntil(playing));
    items = menu();
    EXPECT_FALSE(items[recordItem].enabled);
    EXPECT_FALSE(items[splitItem].enabled);
}

TEST_F(RecordTest, RecordsTheStationIntoTheMusicFolderUntilUnchecked) {
    start();
    playAddress(server.url("/live"));
    choose(recordItem);
    EXPECT_TRUE(checked(recordItem));
    ASSERT_TRUE(turnUntil([&] { return recordedBytes() > 16000; }, 8000));
    choose(recordItem);
    EXPECT_FALSE(checked(recordItem));
    ASSERT_TRUE(audio::waitForRecordingFiles(5000));
    const auto names = recorded();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].ends_with(" Artist - Song.mp3")) << names[0];
    // Nothing more is written once it is unchecked, and the station plays on.
    const auto bytes = recordedBytes();
    for (int i = 0; i < 100; ++i)
        runTurn(10);
    EXPECT_EQ(recordedBytes(), bytes);
    EXPECT_TRUE(playing());
}

TEST_F(RecordTest, SplittingTurnedOffIsKeptAndHoldsForTheNextRecording) {
    start();
    choose(splitItem);
    EXPECT_FALSE(checked(splitItem));
    EXPECT_NE(readFile(folder.file("XDG_CONFIG_HOME/radioplayers/streamplayer.conf"))
                  .find("split recordings at titles = 0"),
              std::string::npos);
    playAddress(server.url("/live"));
    choose(recordItem);
    ASSERT_TRUE(turnUntil([&] { return recordedBytes() > 0; }, 8000));
    server.setTitle("/live", "Another - Title");
    ASSERT_TRUE(turnUntil([&] { return state().lastHeard.title == "Another - Title"; }, 8000));
    for (int i = 0; i < 150; ++i) // the new title is read, and a second more
        runTurn(10);
    choose(recordItem);
    ASSERT_TRUE(audio::waitForRecordingFiles(5000));
    EXPECT_EQ(recorded().size(), 1u);
}

TEST_F(RecordTest, PauseANewStationAFailedStreamAndTheEndCloseTheFile) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Pause", [&] { click(control::pauseButton); }},
        {"a new station",
         [&] {
             toolkit::setText(control::addressEntry, server.url("/other"));
             click(control::loadFm);
         }},
        {"the stream failing", // opened without a reconnect window
         [&] {
             server.setRefusing(true);
             server.dropConnections();
             turnUntil([] { return audio::activityOf(state().currentStream) == 0; }, 15000);
         }},
        {"the program's end", [&] { finishRecording(); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        server.setRefusing(false);
        audio::setReconnectWindow(std::string(name) == "the stream failing" ? 0 : 30000);
        std::filesystem::remove_all(folder.file("Музыка"));
        start();
        playAddress(server.url("/live"));
        choose(recordItem);
        ASSERT_TRUE(turnUntil([&] { return recordedBytes() > 16000; }, 8000));
        const audio::Handle recordedStream = state().currentStream;
        end();
        turnUntil([&] { return audio::recordingOf(recordedStream) == audio::RecordingState::off; },
                  3000);
        EXPECT_EQ(audio::recordingOf(recordedStream), audio::RecordingState::off);
        EXPECT_FALSE(checked(recordItem));
        ASSERT_TRUE(audio::waitForRecordingFiles(5000));
        EXPECT_EQ(recorded().size(), 1u);
        // Closed: no byte more comes.
        const auto bytes = recordedBytes();
        for (int i = 0; i < 120; ++i)
            runTurn(10);
        EXPECT_EQ(recordedBytes(), bytes);
        audio::freeStream(state().currentStream);
    }
    server.setRefusing(false);
    audio::setReconnectWindow(30000);
}

TEST_F(RecordTest, AFullDiskEndsTheRecordingSaysSoOnceAndPlayingGoesOn) {
    std::vector<std::string> messages;
    toolkit::replaceMessageBox(
        [&](const std::string&, const std::string& text, auto) { messages.push_back(text); });
    start();
    playAddress(server.url("/live"));
    bool said = false;
    {
        // Files of this process may not grow past 48 KB here, as on a disk that is full.
        const radiotest::FileSizeLimit full(48 * 1024);
        ASSERT_TRUE(full.held());
        choose(recordItem);
        said = turnUntil([&] { return !messages.empty(); }, 15000);
        for (int i = 0; i < 100; ++i) // more turns say nothing more
            runTurn(10);
    }
    ASSERT_TRUE(said);
    EXPECT_EQ(messages, std::vector<std::string>{"Запись остановлена: диск заполнен"});
    EXPECT_FALSE(checked(recordItem));
    EXPECT_TRUE(playing());
    const auto names = recorded();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_LE(recordedBytes(), 48u * 1024);
    EXPECT_GT(recordedBytes(), 32u * 1024);
}

TEST_F(RecordTest, TheSleepTimerFadesOutThenPausesAndEndsTheRecording) {
    // For tests, a minute of the timer lasts 100 ms: "15 минут" are up after 1.5 s.
    writeFile(folder.file("XDG_CONFIG_HOME/radioplayers/streamplayer.conf"),
              "sleep timer minute ms = 100\n");
    startWithSettings("Громкость = 80\r\n");
    playAddress(server.url("/live"));
    choose(recordItem);
    choose(timer15);
    EXPECT_TRUE(checked(timer15));
    EXPECT_FALSE(checked(timerNone));
    // Turns of the real loop, which sleeps until the timer's alarm wakes it.
    std::vector<float> volumes;
    for (int i = 0; i < 2000 && state().pauseFlag == 0; ++i) {
        handleEvent(toolkit::waitForWork());
        volumes.push_back(audio::volume());
    }
    EXPECT_EQ(state().pauseFlag, 1);
    EXPECT_EQ(audio::activityOf(state().currentStream), audio::activity::paused);
    EXPECT_FALSE(checked(recordItem));
    EXPECT_TRUE(checked(timerNone));
    // It faded from the listener's level to silence, never louder on the way.
    ASSERT_GT(volumes.size(), 20u);
    EXPECT_NEAR(volumes.front(), 0.8f, 0.02f);
    EXPECT_TRUE(std::is_sorted(volumes.rbegin() + 1, volumes.rend()));
    EXPECT_LT(*std::min_element(volumes.begin(), volumes.end()), 0.1f);
    EXPECT_TRUE(
        std::any_of(volumes.begin(), volumes.end(), [](float v) { return v > 0.3f && v < 0.5f; }));
    // Back at the listener's level, for the next play; nothing of the timer was kept.
    EXPECT_FLOAT_EQ(audio::volume(), 0.8f);
    const std::string kept =
        readFile(folder.file("XDG_CONFIG_HOME/radioplayers/streamplayer.conf"));
    EXPECT_EQ(kept.find("sleep"), kept.rfind("sleep")) << kept; // the test's own line alone
}

TEST_F(RecordTest, NoTimerTakesItOffAndALaterChoiceBeginsAgain) {
    writeFile(folder.file("XDG_CONFIG_HOME/radioplayers/streamplayer.conf"),
              "sleep timer minute ms = 100\n");
    start();
    playAddress(server.url("/live"));
    choose(timer15);
    choose(timerNone);
    EXPECT_TRUE(checked(timerNone));
    for (int i = 0; i < 250; ++i) // past the 1.5 s the timer had
        runTurn(10);
    EXPECT_EQ(state().pauseFlag, 0);
    EXPECT_TRUE(playing());
}

} // namespace
} // namespace streamplayer::testing
