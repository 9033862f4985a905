// "Запись", "Делить по названиям" and "Выключить через" of the player window's menu, in the
// program's own process against a station on this machine, with the listener's folders (and
// the music folder their user-dirs.dirs names) the test's own.
#include "controls.h"
#include "event_loop.h"
#include "support.h"

#include "audio/audio.h"
#include "store/program_settings.h"
#include "support/answered_menu.h"
#include "support/recorded_station.h"
#include "support/stream_server.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace webplayer {
namespace {

using testing::readFile;
using testing::serveUntil;

using radiotest::recordItem, radiotest::splitItem, radiotest::timerHeading, radiotest::timer15,
    radiotest::timerNone;

audio::Handle playerStream() {
    return webview::playingStream(control::playerView);
}

// Turns of the loop as runEventLoop turns it, sleeping until something wakes it, until `done`
// holds. A wait that nothing ends would hang the suite: after 30 s a helper ends it, and the
// turns fail.
bool turnAsTheLoopDoes(const std::function<bool()>& done) {
    audio::setActivityNotice(&toolkit::wakeWait);
    std::mutex lock;
    std::condition_variable finished;
    bool over = false;
    std::atomic<bool> rescued{false};
    std::thread helper([&] {
        std::unique_lock guard(lock);
        if (finished.wait_for(guard, std::chrono::seconds(30), [&] { return over; })) return;
        rescued = true;
        toolkit::wakeWait();
    });
    while (!done() && !rescued)
        handleEvent(toolkit::waitForWork());
    {
        std::lock_guard guard(lock);
        over = true;
    }
    finished.notify_all();
    helper.join();
    audio::setActivityNotice(nullptr);
    return !rescued;
}

class WebRecordTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const std::filesystem::path settings = listener.settingsFile();
        music_ = settings.parent_path().parent_path().parent_path().string() + "/Музыка";
        radiotest::nameMusicFolder(settings.parent_path().parent_path().string(), music_);
        radiotest::serveRecordedStations(station);
    }
    void TearDown() override {
        toolkit::replaceMenu({});
        ProgramTest::TearDown();
    }

    std::vector<toolkit::MenuItem> menu(int choose = -1) {
        const auto items = radiotest::answeredMenu(
            window::player, -1, choose, [](const auto& shown) { return serveUntil(shown, 5000); });
        EXPECT_FALSE(items.empty()) << "no menu";
        return items;
    }
    void choose(int item) { menu(item); }
    bool checked(int item) { return menu()[std::size_t(item)].checked == true; }

    // Plays a typed address as "Загрузить" does, until it plays and has named its title.
    void play(const std::string& address) {
        toolkit::setText(control::addressEntry, address);
        click(control::load);
        ASSERT_TRUE(serveUntil(
            [] { return playerStream() != 0 && audio::tags(playerStream(), 5).has_value(); },
            20000))
            << webview::playerStatus(control::playerView);
    }

    // What was recorded of the station at `path`.
    std::vector<std::string> recorded(const std::string& path = "/live") {
        return radiotest::recordedNames(radiotest::stationFolder(music_, station.url(path)));
    }
    std::uintmax_t recordedBytes(const std::string& path = "/live") {
        return radiotest::recordedBytes(radiotest::stationFolder(music_, station.url(path)));
    }

    radiotest::StreamServer station;
    std::string music_;
};

TEST_F(WebRecordTest, TheMenuOffersRecordingAndTheSleepTimerAfterTheKeptItems) {
    auto items = menu();
    ASSERT_EQ(items.size(), 16u);
    std::vector<std::string> texts;
    for (std::size_t i = recordItem; i < items.size(); ++i)
        texts.push_back(items[i].text);
    EXPECT_EQ(texts, radiotest::recordingMenuTexts);
    EXPECT_FALSE(items[recordItem].enabled);
    EXPECT_EQ(items[recordItem].checked, std::optional<bool>(false));
    EXPECT_EQ(items[splitItem].checked, std::optional<bool>(true));
    EXPECT_FALSE(items[timerHeading].enabled);
    EXPECT_EQ(items[timerNone].checked, std::optional<bool>(true));
    play(station.url("/live"));
    EXPECT_TRUE(menu()[recordItem].enabled);
}

TEST_F(WebRecordTest, RecordsUntilUncheckedAndStopOrAnotherStationCloseTheFile) {
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"unchecked", [&] { choose(recordItem); }},
        {"Стоп", [&] { click(control::stop); }},
        {"another station", [&] { play(station.url("/other")); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        click(control::stop); // from nothing playing, so the stream played next is the new one
        ASSERT_TRUE(serveUntil([] { return playerStream() == 0; }, 5000));
        std::filesystem::remove_all(music_);
        play(station.url("/live"));
        choose(recordItem);
        EXPECT_TRUE(checked(recordItem));
        ASSERT_TRUE(serveUntil([&] { return recordedBytes() > 16000; }, 8000));
        const audio::Handle recordedStream = playerStream();
        end();
        ASSERT_TRUE(serveUntil(
            [&] { return audio::recordingOf(recordedStream) == audio::RecordingState::off; },
            3000));
        EXPECT_FALSE(checked(recordItem));
        ASSERT_TRUE(audio::waitForRecordingFiles(5000));
        const auto names = recorded();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(names[0].ends_with(" Artist - Song.mp3")) << names[0];
        const auto bytes = recordedBytes();
        testing::serve(1200);
        EXPECT_EQ(recordedBytes(), bytes); // closed: no byte more
    }
}

TEST_F(WebRecordTest, AFullDiskEndsTheRecordingSaysSoOnceAndPlayingGoesOn) {
    std::vector<std::string> messages;
    toolkit::replaceMessageBox(
        [&](const std::string&, const std::string& text, auto) { messages.push_back(text); });
    play(station.url("/live"));
    bool said = false;
    {
        // Files of this process may not grow past 48 KB here, as on a disk that is full.
        const radiotest::FileSizeLimit full(48 * 1024);
        ASSERT_TRUE(full.held());
        choose(recordItem);
        // The recording's end wakes the loop.
        said = turnAsTheLoopDoes([&] { return !messages.empty(); });
        testing::serve(1000); // nothing more is said
    }
    EXPECT_TRUE(said);
    EXPECT_EQ(messages, std::vector<std::string>{"Запись остановлена: диск заполнен"});
    EXPECT_FALSE(checked(recordItem));
    EXPECT_EQ(audio::activityOf(playerStream()), audio::activity::playing);
    EXPECT_EQ(recorded().size(), 1u);
    EXPECT_LE(recordedBytes(), 48u * 1024);
}

TEST_F(WebRecordTest, TheSleepTimerFadesOutThenStopsAsStopDoesAndEndsTheRecording) {
    {
        // For tests, a minute of the timer lasts 100 ms: "15 минут" are up after 1.5 s.
        store::ProgramSettings settings(listener.settingsFile());
        settings.set("sleepTimerMinuteMs", "100");
        ASSERT_TRUE(settings.save());
    }
    play(station.url("/live"));
    choose(recordItem);
    choose(timer15);
    EXPECT_TRUE(checked(timer15));
    const audio::Handle playing = playerStream();
    std::vector<float> volumes;
    // The timer's alarm wakes the loop.
    EXPECT_TRUE(turnAsTheLoopDoes([&] {
        volumes.push_back(audio::volume());
        return playerStream() == 0;
    }));
    EXPECT_EQ(playerStream(), 0u);
    EXPECT_EQ(audio::activityOf(playing), audio::activity::stopped);
    EXPECT_EQ(audio::recordingOf(playing), audio::RecordingState::off);
    EXPECT_TRUE(checked(timerNone));
    ASSERT_GT(volumes.size(), 20u);
    EXPECT_NEAR(volumes.front(), 0.5f, 0.02f);
    EXPECT_TRUE(std::is_sorted(volumes.rbegin() + 1, volumes.rend()));
    EXPECT_LT(*std::min_element(volumes.begin(), volumes.end()), 0.05f);
    EXPECT_FLOAT_EQ(audio::volume(), 0.5f); // the listener's level again
    const std::string kept = readFile(listener.settingsFile());
    EXPECT_EQ(kept.find("sleep"), kept.rfind("sleep")) << kept; // the test's own line alone
}

} // namespace
} // namespace webplayer
