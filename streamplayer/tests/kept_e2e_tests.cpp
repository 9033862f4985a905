// What a listener keeps, on the real streamplayer program: a virtual X display, a session bus of
// its own (the suite runs under dbus-run-session), XDG folders of the test's own, a local ICY
// server as the station; xdotool right-clicks and picks menu items with the keys, as a listener
// may, and the files and the server's count of connections are the witnesses.
#include "test_support.h"
#include "x_session.h"

#include "support/mpris_client.h"
#include "support/process.h"
#include "support/stream_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace streamplayer {
namespace {

using namespace std::chrono_literals;

constexpr auto busName = "org.mpris.MediaPlayer2.streamplayer";
// The player window's menu, by position.
constexpr int addToMyStations = 1, lastStationAtStart = 5;

bool within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class KeptOnTheRealPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        ASSERT_TRUE(watcher.connected());
        for (const char* folderName : {"config/radioplayers", "data", "state"})
            std::filesystem::create_directories(folder.file(folderName));
        station.addStream("/live");
    }
    void TearDown() override { stop(); }

    void start() {
        program.emplace(std::vector<std::string>{STREAMPLAYER_BINARY}, folder.path(),
                        display.name(),
                        testing::ProgramRun::Environment{{"XDG_CONFIG_HOME", folder.file("config")},
                                                         {"XDG_DATA_HOME", folder.file("data")},
                                                         {"XDG_STATE_HOME", folder.file("state")}},
                        folder.file("output.txt"));
        window = watcher.waitForMap(20000);
        ASSERT_NE(window, 0u) << "no window was shown";
        // The media controls join the bus with the first paint: then the window takes input.
        ASSERT_TRUE(within(20s, [] {
            return radiotest::gdbus(radiotest::busNames()).find(busName) != std::string::npos;
        }));
    }
    void stop() {
        if (!program) return;
        watcher.requestClose(window);
        EXPECT_EQ(program->wait(20000), 0);
        program.reset();
    }

    bool xdotool(std::vector<std::string> words) {
        words.insert(words.begin(), {"env", "DISPLAY=" + display.name(), "xdotool"});
        return radiotest::runProgram(words, 10000) == 0;
    }
    // The address typed into the entry, then "Load FM".
    void playAddress(const std::string& address) {
        const std::string id = std::to_string(window);
        ASSERT_TRUE(xdotool({"mousemove", "--window", id, "200", "196", "click", "1", "key",
                             "ctrl+a", "type", "--delay", "5", address}));
        ASSERT_TRUE(xdotool({"mousemove", "--window", id, "360", "170", "click", "1"}));
    }
    // Item `position` (from 1) of the player window's menu, every item before it enabled: the
    // right button over the display, then Down to the item and Return.
    void chooseFromMenu(int position) {
        ASSERT_TRUE(
            xdotool({"mousemove", "--window", std::to_string(window), "200", "60", "click", "3"}));
        ASSERT_NE(watcher.waitForPopup(10000), 0u) << "no menu was shown";
        std::vector<std::string> keys{"key", "--delay", "60"};
        keys.insert(keys.end(), std::size_t(position), "Down");
        keys.push_back("Return");
        ASSERT_TRUE(xdotool(keys));
    }
    std::string metadata() {
        return radiotest::gdbus(
            radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", "Metadata"));
    }
    bool titleShown(const std::string& title) {
        return within(20s, [&] { return metadata().find(title) != std::string::npos; });
    }
    std::string history() {
        return testing::readFile(folder.file("state/radioplayers/history.tsv"));
    }

    testing::TempFolder folder;
    testing::VirtualDisplay display;
    testing::WindowWatcher watcher{display.name()};
    radiotest::StreamServer station;
    std::optional<testing::ProgramRun> program;
    std::uint32_t window = 0;
};

TEST_F(KeptOnTheRealPlayer, TheCheckItemPlaysTheLastStationAtTheNextStart) {
    station.setTitle("/live", "Artist - Song");
    start();
    playAddress(station.url("/live"));
    ASSERT_TRUE(titleShown("Song")); // every item enabled
    chooseFromMenu(lastStationAtStart);
    ASSERT_TRUE(within(10s, [&] {
        return testing::readFile(folder.file("config/radioplayers/streamplayer.conf"))
                   .find("play last station at start = 1") != std::string::npos;
    })) << testing::readFile(folder.file("config/radioplayers/streamplayer.conf"));
    stop();
    EXPECT_EQ(station.requestCount("/live"), 1);
    start();
    EXPECT_TRUE(within(20s, [&] { return station.requestCount("/live") == 2; }));
    EXPECT_TRUE(titleShown("Song"));
}

TEST_F(KeptOnTheRealPlayer, PlayOverTheMediaControlsPlaysTheLastStationWithTheItemOff) {
    testing::writeFile(folder.file("config/radioplayers/streamplayer.conf"),
                       "last station = " + station.url("/live") + "\nlast station name = Живое\n");
    start();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(station.requestCount("/live"), 0) << "the item is off: nothing plays at start";
    radiotest::gdbus(radiotest::mprisCall(busName, "Play"));
    EXPECT_TRUE(within(20s, [&] { return station.requestCount("/live") == 1; }));
    EXPECT_TRUE(within(20s, [&] {
        return radiotest::gdbus(
                   radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", "PlaybackStatus"))
                   .find("Playing") != std::string::npos;
    }));
}

TEST_F(KeptOnTheRealPlayer, TheHistoryGetsEachTitleOnceInOrderAcrossARestart) {
    const auto heard = [&](const std::string& title) {
        station.setTitle("/live", title);
        return within(20s, [&] { return history().find(title) != std::string::npos; });
    };
    start();
    playAddress(station.url("/live"));
    ASSERT_TRUE(heard("Первая - Один"));
    ASSERT_TRUE(heard("Second - 二"));
    chooseFromMenu(addToMyStations);
    stop();
    // The same station after a restart: it announces its title again, which is no new entry.
    start();
    playAddress(station.url("/live"));
    ASSERT_TRUE(heard("Third - Три"));
    std::vector<std::string> titles;
    const std::string lines = history();
    for (std::size_t at = 0; at < lines.size();) {
        const auto end = lines.find('\n', at);
        const std::string line = lines.substr(at, end - at);
        titles.push_back(line.substr(line.rfind('\t') + 1));
        EXPECT_NE(line.find("\t" + station.url("/live") + "\t"), std::string::npos) << line;
        at = end == std::string::npos ? lines.size() : end + 1;
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Первая - Один", "Second - 二", "Third - Три"}));
    EXPECT_EQ(testing::readFile(folder.file("data/radioplayers/my-stations.m3u")),
              "#EXTM3U\n#EXTINF:-1," + station.url("/live") + "\n" + station.url("/live") + "\n");
}

} // namespace
} // namespace streamplayer
