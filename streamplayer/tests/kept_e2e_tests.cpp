// What a listener keeps, on the real streamplayer program: a virtual X display, a session bus of
// its own (the suite runs under dbus-run-session), XDG folders of the test's own, a local ICY
// server as the station; xdotool right-clicks and picks menu items with the keys, as a listener
// may, and the files and the server's count of connections are the witnesses.
#include "real_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace streamplayer {
namespace {

using namespace std::chrono_literals;

// The player window's menu, by position.
constexpr int addToMyStations = 1, lastStationAtStart = 5;

class KeptOnTheRealPlayer : public testing::RealPlayerTest {
  protected:
    bool titleShown(const std::string& title) {
        return radiotest::waitUntil(
            [&] { return mpris("Metadata").find(title) != std::string::npos; }, 20000);
    }
};

TEST_F(KeptOnTheRealPlayer, TheCheckItemPlaysTheLastStationAtTheNextStart) {
    station.setTitle("/live", "Artist - Song");
    start();
    playAddress(station.url("/live"));
    ASSERT_TRUE(titleShown("Song")); // every item enabled
    chooseFromMenu(lastStationAtStart);
    ASSERT_TRUE(radiotest::waitUntil(
        [&] {
            return testing::readFile(folder.file("config/radioplayers/streamplayer.conf"))
                       .find("play last station at start = 1") != std::string::npos;
        },
        10000))
        << testing::readFile(folder.file("config/radioplayers/streamplayer.conf"));
    stop();
    EXPECT_EQ(station.requestCount("/live"), 1);
    start();
    EXPECT_TRUE(radiotest::waitUntil([&] { return station.requestCount("/live") == 2; }, 20000));
    EXPECT_TRUE(titleShown("Song"));
}

TEST_F(KeptOnTheRealPlayer, PlayOverTheMediaControlsPlaysTheLastStationWithTheItemOff) {
    testing::writeFile(folder.file("config/radioplayers/streamplayer.conf"),
                       "last station = " + station.url("/live") + "\nlast station name = Живое\n");
    start();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(station.requestCount("/live"), 0) << "the item is off: nothing plays at start";
    radiotest::gdbus(radiotest::mprisCall(busName, "Play"));
    EXPECT_TRUE(radiotest::waitUntil([&] { return station.requestCount("/live") == 1; }, 20000));
    EXPECT_TRUE(radiotest::waitUntil(
        [&] {
            return radiotest::gdbus(radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player",
                                                        "PlaybackStatus"))
                       .find("Playing") != std::string::npos;
        },
        20000));
}

TEST_F(KeptOnTheRealPlayer, TheHistoryGetsEachTitleOnceInOrderAcrossARestart) {
    const auto heard = [&](const std::string& title) {
        station.setTitle("/live", title);
        return radiotest::waitUntil([&] { return history().find(title) != std::string::npos; },
                                    20000);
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
