// The real streamplayer program playing stations as a listener plays them, on a virtual X
// display and a session bus of its own (the suite runs under dbus-run-session): xdotool types
// and clicks, a local ICY server is the station, and the desktop's media controls (gdbus, as a
// media widget asks) and the server's own count of connections are the witnesses.
#include "test_support.h"
#include "x_session.h"

#include "support/mpris_client.h"
#include "support/process.h"
#include "support/serve_until.h"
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
using testing::cp;

constexpr auto busName = "org.mpris.MediaPlayer2.streamplayer";
// Catalogue rows 3 to 5 share port 8000; the listener's own stations file points their hosts
// here. The row under the click depends on the list's font, so all three are served.
constexpr std::uint16_t catalogueRowsPort = 8000;
constexpr const char* catalogueRowsPaths[] = {"/europaplus128", "/kiev",
                                              "/Loveradio_96_stereo.mp3"};
constexpr auto catalogueRowsHere =
    "hostCatalogue3 = 127.0.0.1\nhostCatalogue4 = 127.0.0.1\nhostCatalogue5 = 127.0.0.1\n";

class StationPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        ASSERT_TRUE(watcher.connected());
        std::filesystem::create_directories(folder.file("config/radioplayers"));
    }
    void TearDown() override {
        if (!program) return;
        watcher.requestClose(window);
        EXPECT_EQ(program->wait(20000), 0);
    }

    void start() {
        program.emplace(
            std::vector<std::string>{STREAMPLAYER_BINARY}, folder.path(), display.name(),
            testing::ProgramRun::Environment{{"XDG_CONFIG_HOME", folder.file("config")}},
            folder.file("output.txt"));
        window = watcher.waitForMap(20000);
        ASSERT_NE(window, 0u) << "no window was shown";
    }

    bool xdotool(std::vector<std::string> words) {
        words.insert(words.begin(), {"env", "DISPLAY=" + display.name(), "xdotool"});
        return radiotest::runProgram(words, 10000) == 0;
    }
    bool clickAt(std::uint32_t on, int x, int y) {
        return xdotool({"mousemove", "--window", std::to_string(on), std::to_string(x),
                        std::to_string(y), "click", "1"});
    }

    std::string metadata() {
        return radiotest::gdbus(
            radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", "Metadata"));
    }

    testing::TempFolder folder;
    testing::VirtualDisplay display;
    testing::WindowWatcher watcher{display.name()};
    std::optional<testing::ProgramRun> program;
    std::uint32_t window = 0;
};

// A station that sends its title with a StreamUrl field after it, as most do, in either
// encoding: the media controls get the title alone, the artist apart.
TEST_F(StationPlayer, ATitleBeforeAnotherFieldReachesTheMediaControlsAsArtistAndTitle) {
    const std::string block = "StreamTitle='Кино - Группа крови';StreamUrl='';";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"cp1251", cp(block)}, {"UTF-8", block}};
    radiotest::StreamServer server;
    server.addStream("/live");
    server.setMetadataBlock("/live", cases[0].bytes);
    start();
    // As a user: the address into the entry, then "Load FM".
    const std::string id = std::to_string(window);
    ASSERT_TRUE(xdotool({"mousemove", "--window", id, "200", "196", "click", "1", "key", "ctrl+a",
                         "type", "--delay", "5", server.url("/live")}));
    ASSERT_TRUE(clickAt(window, 360, 170));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setMetadataBlock("/live", c.bytes);
        std::string shown;
        const bool clean = radiotest::waitUntil(
            [&] {
                shown = metadata();
                return shown.find("'xesam:title': <'Группа крови'>") != std::string::npos &&
                       shown.find("'xesam:artist': <['Кино']>") != std::string::npos;
            },
            20000);
        EXPECT_TRUE(clean) << shown;
        EXPECT_EQ(shown.find("StreamUrl"), std::string::npos) << shown;
        // The next case's title is the same: a plain one between them shows it arrived anew.
        server.setMetadataBlock("/live", "StreamTitle='Between';");
        EXPECT_TRUE(radiotest::waitUntil(
            [&] { return metadata().find("Between") != std::string::npos; }, 20000))
            << metadata();
    }
    EXPECT_EQ(server.requestCount("/live"), 1);
}

// Titles in any script reach the media controls with every character they were sent with.
TEST_F(StationPlayer, Utf8TitlesInEveryScriptReachTheMediaControlsUnchanged) {
    const struct {
        const char* sent;
        const char* title;  // what the controls call the title
        const char* artist; // and the artist, when the title names one
    } cases[] = {
        {"Beyoncé - Halo", "Halo", "Beyoncé"}, {"Sigur Rós", "Sigur Rós", nullptr},
        {"日本の歌", "日本の歌", nullptr},     {"Ελληνικά", "Ελληνικά", nullptr},
        {"مرحبا", "مرحبا", nullptr},
    };
    radiotest::StreamServer server;
    server.addStream("/live");
    server.setTitle("/live", "Between");
    start();
    const std::string id = std::to_string(window);
    ASSERT_TRUE(xdotool({"mousemove", "--window", id, "200", "196", "click", "1", "key", "ctrl+a",
                         "type", "--delay", "5", server.url("/live")}));
    ASSERT_TRUE(clickAt(window, 360, 170)); // "Load FM"
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        server.setTitle("/live", c.sent);
        const std::string title = std::string("'xesam:title': <'") + c.title + "'>";
        const std::string artist =
            c.artist ? std::string("'xesam:artist': <['") + c.artist + "']>" : title;
        std::string shown;
        EXPECT_TRUE(radiotest::waitUntil(
            [&] {
                shown = metadata();
                return shown.find(title) != std::string::npos &&
                       shown.find(artist) != std::string::npos;
            },
            20000))
            << shown;
    }
    EXPECT_EQ(server.requestCount("/live"), 1);
}

// One click on a catalogue row: the station hears one connection, and still one after a second
// of playing.
TEST_F(StationPlayer, OneClickOnACatalogueRowIsOneConnection) {
    testing::writeFile(folder.file("config/radioplayers/stations.conf"), catalogueRowsHere);
    radiotest::StreamServer station(catalogueRowsPort);
    for (const char* path : catalogueRowsPaths)
        station.addStream(path);
    const auto requests = [&] {
        int n = 0;
        for (const char* path : catalogueRowsPaths)
            n += station.requestCount(path);
        return n;
    };
    start();
    ASSERT_TRUE(clickAt(window, 297, 170)); // "Playlist FM"
    const auto catalogue = watcher.waitForMap(20000);
    ASSERT_NE(catalogue, 0u) << "no catalogue window";
    std::this_thread::sleep_for(300ms);        // painted and settled before the click
    ASSERT_TRUE(clickAt(catalogue, 150, 204)); // a row among the three
    ASSERT_TRUE(radiotest::waitUntil([&] { return requests() > 0; }, 10000))
        << "the row was not played: " << station.lastRequest();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(station.connectionCount(), 1) << station.lastRequest();
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(station.openConnections(), 1) << "the station is no longer played";
}

} // namespace
} // namespace streamplayer
