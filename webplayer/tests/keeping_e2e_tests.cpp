// What a listener keeps, on the real program under a virtual X display and a session bus of its
// own (the suite runs under dbus-run-session): the my-stations window over a hand-written list,
// the titles heard across a restart, and the station played last, at start-up with the check
// item and by the media controls' Play without it. xdotool acts as the user; the context menu is
// driven with its keys, as a person may.
#include "real_program.h"

#include "support/mpris_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace webplayer::testing {
namespace {

// The list stands at client y 108; its column titles, then rows of the font's height and 4.
constexpr int firstRowY = 140, rowHeight = 17, rowX = 100;

class KeepingE2eTest : public RealProgramTest {
  protected:
    std::string myStationsFile() const { return dataFolder() + "radioplayers/my-stations.m3u"; }
    std::string historyFile() const { return stateFolder() + "radioplayers/history.tsv"; }
    std::string settingsFile() const { return configFolder() + "radioplayers/webplayer.conf"; }

    // The window, once it shows both its pages.
    std::string startShown() {
        start();
        const std::string window = mainWindow();
        EXPECT_FALSE(window.empty()) << "the window did not show";
        if (!window.empty()) {
            EXPECT_TRUE(showsBothPages(window));
        }
        return window;
    }

    // Ends the program as the session's end does.
    void end() {
        ::kill(program->pid(), SIGTERM);
        EXPECT_EQ(program->waitForExit(20000), std::optional<int>(0));
        program.reset();
    }

    // The context menu at a point of a window, then these keys in it.
    void menuAt(const std::string& window, int x, int y, const std::vector<std::string>& keys) {
        const std::vector<std::string> before = windows();
        EXPECT_TRUE(xdotool(
            {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "3"}));
        EXPECT_FALSE(newWindow(before).empty()) << "no menu";
        for (const std::string& key : keys)
            xdotool({"key", "--delay", "100", key});
    }

    std::string windowNamed(const std::string& name) {
        std::string id;
        waitFor(15000, [&] {
            const auto out = xdotool({"search", "--onlyvisible", "--name", "^" + name + "$"});
            if (out && !out->empty()) id = out->substr(0, out->find('\n'));
            return !id.empty();
        });
        return id;
    }

    // Types an address into the entry and plays it with "Загрузить".
    void playTyped(const std::string& window, const std::string& address) {
        clickAt(window, 100, 375);
        xdotool({"key", "--clearmodifiers", "ctrl+a"});
        xdotool({"type", "--delay", "20", address});
        clickAt(window, 40, 347);
    }

    void writeMyStations(const std::string& m3u) {
        makeFolder(dataFolder() + "radioplayers");
        writeFile(myStationsFile(), m3u);
    }

    // The titles of the history file, oldest first.
    std::vector<std::string> titlesHeard() {
        std::vector<std::string> titles;
        std::istringstream lines(readFile(historyFile()));
        for (std::string line; std::getline(lines, line);)
            titles.push_back(line.substr(line.rfind('\t') + 1));
        return titles;
    }
};

TEST_F(KeepingE2eTest, MyStationsListsAHandWrittenListAndItsRowsPlayMoveAndGo) {
    radiotest::StreamServer station;
    const std::vector<std::string> paths{"/one", "/two", "/three", "/four", "/five"};
    std::string m3u = "#EXTM3U\n";
    for (const std::string& path : paths) {
        station.addStream(path);
        m3u += "#EXTINF:-1,Станция " + path.substr(1) + "\n" + station.url(path) + "\n";
    }
    writeMyStations(m3u);
    const std::string window = startShown();
    ASSERT_FALSE(window.empty());
    menuAt(window, 300, 320, {"Down", "Return"}); // "В мои станции" is off: nothing plays
    const std::string list = windowNamed("Мои станции");
    ASSERT_FALSE(list.empty()) << "no my-stations window";

    // Each row in turn plays its station: the rows stand in the file's order.
    for (std::size_t row = 0; row < paths.size(); ++row) {
        SCOPED_TRACE(paths[row]);
        clickAt(list, rowX, firstRowY + rowHeight * static_cast<int>(row));
        EXPECT_TRUE(waitFor(20000, [&] {
            return station.requestCount(paths[row]) > 0 && station.openConnections() > 0;
        })) << readFile(programFolder() + "фаил.htm");
    }

    // Delete takes the selected row (the fifth) out of the file.
    xdotool({"key", "Delete"});
    EXPECT_TRUE(waitFor(10000, [&] {
        return readFile(myStationsFile()).find("/five") == std::string::npos;
    })) << readFile(myStationsFile());
    // "Вверх" of the second row's menu.
    menuAt(list, rowX, firstRowY + rowHeight, {"Down", "Down", "Return"});
    EXPECT_TRUE(waitFor(10000, [&] {
        const std::string file = readFile(myStationsFile());
        return file.find("/two") < file.find("/one");
    })) << readFile(myStationsFile());
    const std::string file = readFile(myStationsFile());
    EXPECT_NE(file.find("/four"), std::string::npos);
    EXPECT_EQ(file.rfind("#EXTM3U\n", 0), 0u) << file;
}

TEST_F(KeepingE2eTest, HistoryGetsEachTitleOnceInOrderAcrossARestart) {
    radiotest::StreamServer station;
    radiotest::StreamOptions titled;
    titled.title = "First";
    station.addStream("/live", titled);
    std::string window = startShown();
    ASSERT_FALSE(window.empty());
    playTyped(window, station.url("/live"));
    ASSERT_TRUE(waitFor(20000, [&] { return titlesHeard().size() == 1; }))
        << readFile(historyFile());
    station.setTitle("/live", "Second");
    ASSERT_TRUE(waitFor(20000, [&] { return titlesHeard().size() == 2; }))
        << readFile(historyFile());
    end();

    // The station still announces "Second": it is the station's newest entry already.
    window = startShown();
    ASSERT_FALSE(window.empty());
    const int requests = station.requestCount("/live");
    playTyped(window, station.url("/live"));
    ASSERT_TRUE(waitFor(20000, [&] { return station.requestCount("/live") > requests; }));
    station.setTitle("/live", "Third");
    ASSERT_TRUE(waitFor(20000, [&] { return titlesHeard().size() >= 3; }))
        << readFile(historyFile());
    EXPECT_EQ(titlesHeard(), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_NE(readFile(historyFile()).find("\t" + station.url("/live") + "\tFirst"),
              std::string::npos)
        << readFile(historyFile());
}

TEST_F(KeepingE2eTest, TheCheckItemPlaysTheLastStationAtStart) {
    radiotest::StreamServer station;
    station.addStream("/live");
    std::string window = startShown();
    ASSERT_FALSE(window.empty());
    playTyped(window, station.url("/live"));
    ASSERT_TRUE(waitFor(20000, [&] { return station.openConnections() > 0; }));
    // The check item is the fifth, ten up from the foot: before "Уведомления", "Свернуть в
    // трей", "Запись", "Делить по названиям" and the five choices of "Выключить через" (its
    // heading cannot be chosen, and the keys pass it by).
    menuAt(window, 300, 320,
           {"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return"});
    ASSERT_TRUE(waitFor(10000, [&] {
        return readFile(settingsFile()).find("playLastStationAtStart = 1") != std::string::npos;
    })) << readFile(settingsFile());
    end();
    ASSERT_TRUE(waitFor(15000, [&] { return station.openConnections() == 0; }));

    // No page of the last run to play: the check item plays the station.
    std::filesystem::remove(programFolder() + "фаил.htm");
    const int requests = station.requestCount("/live");
    window = startShown();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(waitFor(20000, [&] {
        return station.requestCount("/live") > requests && station.openConnections() > 0;
    }));
    EXPECT_EQ(readFile(programFolder() + "фаил.htm"), playerPage(station.url("/live") + "\""));
}

TEST_F(KeepingE2eTest, PlayOverTheMediaControlsPlaysTheLastStationWithTheItemOff) {
    radiotest::StreamServer station;
    station.addStream("/live");
    makeFolder(configFolder() + "radioplayers");
    writeFile(settingsFile(), "lastStationAddress = " + station.url("/live") +
                                  "\nlastStationName = Kept Station\n");
    const std::string window = startShown();
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(station.requestCount("/live"), 0) << "played at start with the item off";
    const std::string bus = "org.mpris.MediaPlayer2.webplayer";
    ASSERT_TRUE(waitFor(20000, [&] {
        return radiotest::gdbus(radiotest::busNames()).find(bus) != std::string::npos;
    })) << "not on the session bus";
    radiotest::gdbus(radiotest::mprisCall(bus, "Play"));
    EXPECT_TRUE(waitFor(
        20000, [&] { return station.requestCount("/live") > 0 && station.openConnections() > 0; }));
    EXPECT_TRUE(waitFor(20000, [&] {
        return radiotest::gdbus(
                   radiotest::mprisGet(bus, "org.mpris.MediaPlayer2.Player", "Metadata"))
                   .find("Kept Station") != std::string::npos;
    }));
}

} // namespace
} // namespace webplayer::testing

namespace webplayer::testing {
namespace {

// One list for both players: a station found in the stream player's directory search and kept
// from its row's menu is in the file, the web player's my-stations window lists it, and a click
// there plays it.
TEST_F(KeepingE2eTest, AStationKeptInTheStreamPlayerPlaysInTheWebPlayer) {
    radiotest::StreamServer station;
    station.addStream("/found");
    radiotest::StreamServer directory;
    directory.addResponse("/json/stations/search", "application/json",
                          "[{\"stationuuid\":\"1111-aaaa\",\"name\":\"Найдено 電台\","
                          "\"url_resolved\":\"" +
                              station.url("/found") + "\",\"country\":\"Россия\"}]");
    directory.addResponse("/json/url/1111-aaaa", "application/json", "{\"ok\":true}");
    makeFolder(configFolder() + "radioplayers");
    writeFile(configFolder() + "radioplayers/stations.conf",
              "directoryBase = http://localhost:" + std::to_string(directory.port()) + "\n");
    makeFolder(temp.path() + "streamplayer/");
    Process streamplayer(
        Launch{{STREAMPLAYER_BINARY},
               {display.environment(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
                "XDG_DATA_HOME=" + dataFolder(), "XDG_STATE_HOME=" + stateFolder(),
                "XDG_CONFIG_HOME=" + configFolder()},
               temp.path() + "streamplayer/"});
    const std::string velunara = windowNamed("Velunara");
    ASSERT_FALSE(velunara.empty()) << "the stream player did not show";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clickAt(velunara, 297, 170); // "Playlist FM"
    const std::string catalogue = windowNamed("Плейлист");
    ASSERT_FALSE(catalogue.empty()) << "no catalogue";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clickAt(catalogue, 100, 462); // the search entry
    xdotool({"type", "--delay", "20", "найдено"});
    xdotool({"key", "Return"});
    const std::string results = windowNamed("Каталог радиостанций");
    ASSERT_FALSE(results.empty()) << "no results window";
    ASSERT_TRUE(waitFor(15000, [&] { return directory.requestCount("/json/stations/search"); }));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The first row's menu: its one item.
    EXPECT_TRUE(xdotool({"mousemove", "--window", results, "100", "128", "click", "3"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    xdotool({"key", "--delay", "100", "Down"});
    xdotool({"key", "--delay", "100", "Return"});
    const std::string kept = "#EXTINF:-1,Найдено 電台\n" + station.url("/found") + "\n";
    ASSERT_TRUE(waitFor(15000, [&] {
        return readFile(myStationsFile()).find(kept) != std::string::npos;
    })) << readFile(myStationsFile());
    streamplayer.kill();

    const std::string window = startShown();
    ASSERT_FALSE(window.empty());
    const int heardBefore = station.requestCount("/found");
    menuAt(window, 300, 320, {"Down", "Return"}); // "В мои станции" is off: nothing plays
    const std::string list = windowNamed("Мои станции");
    ASSERT_FALSE(list.empty()) << "no my-stations window";
    clickAt(list, rowX, firstRowY);
    EXPECT_TRUE(waitFor(20000, [&] {
        return station.requestCount("/found") > heardBefore && station.openConnections() > 0;
    }));
}

// Both players running at once, each adding the station it plays: neither undoes the other.
TEST_F(KeepingE2eTest, TwoPlayersAddingWhileBothRunKeepEachOthersStations) {
    radiotest::StreamServer station;
    station.addStream("/stream");
    station.addStream("/web");
    makeFolder(temp.path() + "streamplayer/");
    Process streamplayer(
        Launch{{STREAMPLAYER_BINARY},
               {display.environment(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
                "XDG_DATA_HOME=" + dataFolder(), "XDG_STATE_HOME=" + stateFolder(),
                "XDG_CONFIG_HOME=" + configFolder()},
               temp.path() + "streamplayer/"});
    const std::string velunara = windowNamed("Velunara");
    ASSERT_FALSE(velunara.empty()) << "the stream player did not show";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    clickAt(velunara, 200, 196); // the address entry, then "Load FM"
    xdotool({"key", "--clearmodifiers", "ctrl+a"});
    xdotool({"type", "--delay", "20", station.url("/stream")});
    clickAt(velunara, 360, 170);
    const std::string window = startShown();
    ASSERT_FALSE(window.empty());
    // Side by side, as a listener would have them: both open in the screen's centre.
    xdotool({"windowmove", window, "0", "0"});
    xdotool({"windowmove", velunara, "600", "0"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    playTyped(window, station.url("/web"));
    ASSERT_TRUE(waitFor(20000, [&] {
        return station.requestCount("/stream") > 0 && station.requestCount("/web") > 0;
    }));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // "В мои станции" of the stream player's menu (its menu is no window of this program's).
    EXPECT_TRUE(xdotool({"mousemove", "--window", velunara, "200", "60", "click", "3"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    xdotool({"key", "--delay", "100", "Down"});
    xdotool({"key", "--delay", "100", "Return"});
    ASSERT_TRUE(waitFor(15000, [&] {
        return readFile(myStationsFile()).find(station.url("/stream")) != std::string::npos;
    })) << readFile(myStationsFile());
    menuAt(window, 300, 320, {"Down", "Return"});
    ASSERT_TRUE(waitFor(15000, [&] {
        const std::string file = readFile(myStationsFile());
        return file.find(station.url("/stream") + "\n") != std::string::npos &&
               file.find(station.url("/web") + "\n") != std::string::npos;
    })) << readFile(myStationsFile());
}

} // namespace
} // namespace webplayer::testing
