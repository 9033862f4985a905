// The player's own event loop, which sleeps while nothing can change what a turn would do: a
// file that ends, a station that fails and a click that comes meanwhile still get their turns.
// The user's hand runs on a thread of its own and looks only at the stream handle and the audio
// engine, never at the toolkit: a call into the toolkit would itself end the loop's wait and
// hide a missing wake-up.
#include "player_fixture.h"

#include "support/stream_server.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace streamplayer {
namespace {

using namespace std::chrono_literals;
using testing::PlayerTest;

class LoopTest : public PlayerTest {
  protected:
    // Three files in a folder "music", chosen in the settings file, entry 0 selected; the
    // entries play for these lengths in list order.
    void startOnFiles(double first, double second, double third) {
        music = folder.file("music") + "/";
        std::filesystem::create_directory(music);
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            testing::writeWav(music + name, 1);
        startWithSettings("Путь = " + music + "a.wav\r\nПозиция = 0\r\n");
        const auto entries = trackListEntries();
        ASSERT_EQ(entries.size(), 3u);
        const double lengths[] = {first, second, third};
        for (int i = 0; i < 3; ++i) // the list holds names only: the contents may change
            testing::writeWav(music + entries[i], lengths[i]);
    }

    // Runs the real loop on this (the UI) thread while `user` acts on another; the player
    // window is closed when `user` returns, and `selected` is the track list's selection then.
    // A loop that does not end even then stops the run.
    void runLoopWhile(const std::function<void()>& user) {
        std::atomic<bool> loopEnded{false};
        std::thread hand([&] {
            user();
            selected = toolkit::listSelection(control::trackList); // the watching is over
            toolkit::requestClose(window::player);
            for (int i = 0; i < 20000 && !loopEnded; ++i)
                std::this_thread::sleep_for(1ms);
            if (loopEnded) return;
            std::fprintf(stderr, "the event loop did not end after the window's close\n");
            std::abort();
        });
        runEventLoop();
        loopEnded = true;
        hand.join();
    }

    // Waits until `done` holds, at most about 10 s.
    static bool within10s(const std::function<bool()>& done) {
        for (int i = 0; i < 10000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    static audio::Handle current() { return state().currentStream.load(); }

    std::string music;
    int selected = -2;
};

TEST_F(LoopTest, AFileThatEndsStartsTheNextWithNoInput) {
    startOnFiles(0.3, 0.3, 5);
    click(control::playButton);
    const audio::Handle first = current();
    ASSERT_NE(first, 0u);
    audio::Handle second = 0, third = 0;
    runLoopWhile([&] {
        // Nothing but the files' ends can make the loop turn here.
        within10s([&] { return current() != first; });
        second = current();
        within10s([&] { return current() != second; });
        third = current();
    });
    EXPECT_NE(second, first);
    EXPECT_NE(third, 0u);
    EXPECT_NE(third, second);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(state().trackIndex, 2);
}

TEST_F(LoopTest, AStationThatFailsWithTheBoxArmedStartsTheNextLocalEntry) {
    startOnFiles(5, 5, 5);
    click(control::playButton); // arms the auto-advance box
    ASSERT_TRUE(toolkit::isChecked(control::autoAdvanceBox));
    radiotest::StreamServer server;
    radiotest::StreamOptions drops;
    drops.closeAfter = 24000;
    server.addStream("/drops", drops);
    audio::setReconnectWindow(400);
    toolkit::setText(control::addressEntry, server.url("/drops"));
    click(control::loadFm);
    const audio::Handle station = current();
    ASSERT_NE(station, 0u);
    bool stalled = false;
    audio::Handle next = 0;
    runLoopWhile([&] {
        // No reconnect will succeed: the station stalls, then fails.
        server.setRefusing(true);
        stalled = within10s([&] {
            return current() != station || audio::activityOf(station) == audio::activity::stalled;
        });
        within10s([&] { return current() != station; });
        next = current();
        within10s([&] { return audio::activityOf(next) != audio::activity::stopped; });
    });
    audio::setReconnectWindow(30000);
    EXPECT_TRUE(stalled);
    EXPECT_NE(next, station);
    EXPECT_NE(next, 0u);
    EXPECT_EQ(selected, 1);
    EXPECT_GT(audio::lengthBytes(next), 0); // a local file, not the station again
    EXPECT_TRUE(playing());
}

TEST_F(LoopTest, AClickWhileAFileEndsIsHandledAfterTheAutoAdvance) {
    startOnFiles(0.3, 5, 5);
    click(control::playButton);
    const audio::Handle first = current();
    ASSERT_NE(first, 0u);
    runLoopWhile([&] {
        // The UI thread is held in a call while the file ends and ">>>>" is pressed, so that
        // one wait finds both: its turn first advances from the first entry to the second, then
        // the click moves on to the third.
        toolkit::runTogether([&] {
            within10s([&] { return audio::activityOf(first) == audio::activity::stopped; });
            toolkit::clickControl(control::nextTrack);
        });
        within10s([&] {
            const audio::Handle now = current();
            return now != first && audio::activityOf(now) != audio::activity::stopped &&
                   audio::positionBytes(now) > 0;
        });
        std::this_thread::sleep_for(100ms); // time for any turn that should not come
    });
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(state().trackIndex, 2);
    EXPECT_TRUE(playing());
}

TEST_F(LoopTest, EventsQueuedTogetherAreHandledInOrderWhileTheLoopSleeps) {
    startOnFiles(5, 5, 5);
    const int before = state().volumeLevel;
    runLoopWhile([&] {
        std::this_thread::sleep_for(100ms); // the loop has nothing to do and sleeps
        toolkit::clickControl(control::volumeUp);
        toolkit::clickControl(control::volumeUp);
    });
    // Both presses, then the close that saved them.
    EXPECT_FALSE(toolkit::isWindowOpen(window::player));
    EXPECT_EQ(state().volumeLevel, before + 4);
    EXPECT_NE(testing::readFile("vol.pcs").find(std::to_string(before + 4)), std::string::npos);
}

} // namespace
} // namespace streamplayer
