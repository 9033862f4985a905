// Quick-station links and "Load FM" against radio servers on this machine. This test program
// is built with every station host set to 127.0.0.1, whatever the configuration says.
#include "catalogue.h"
#include "playback.h"
#include "player_fixture.h"
#include "stations.h"

#include "station_hosts.h"
#include "support/playlist_cases.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

namespace streamplayer {
namespace {

using radiotest::StreamServer;
using testing::cp;
using testing::PlayerTest;

static_assert(stations::hostKissFm.builtIn == "127.0.0.1" &&
              stations::hostBluemars.builtIn == "127.0.0.1");

std::array<int, 4> rect(int control) {
    const auto r = toolkit::controlRect(control);
    return {r.x, r.y, r.width, r.height};
}

// The path of the last request the server received.
std::string lastPath(const StreamServer& server) {
    const std::string request = server.lastRequest();
    const auto start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// A server on a station's fixed port. Another program on this machine may hold the port for
// a while (the web player's tests serve stations on it too); waits a bounded time for it.
std::unique_ptr<StreamServer> serverOnPort(std::uint16_t port) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        try {
            return std::make_unique<StreamServer>(port);
        } catch (const std::runtime_error&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    return nullptr;
}

class StationTest : public PlayerTest {
  protected:
    void expectUrlStream(const std::string& address) {
        EXPECT_NE(state().currentStream, 0u);
        EXPECT_NE(activity(), audio::activity::stopped);
        EXPECT_EQ(toolkit::text(control::addressEntry), address);
        EXPECT_EQ(toolkit::text(control::totalLabel), "0:00  minute");
        EXPECT_EQ(rect(control::titleLabel), (std::array{120, 8, 270, 15}));
        EXPECT_EQ(rect(control::captionLabel), (std::array{10, 8, 110, 15}));
    }
};

// The only test on the stations' fixed ports, so that no two of them ever compete for one.
TEST_F(StationTest, QuickStationsAndTheDefaultAddress) {
    start();
    EXPECT_EQ(toolkit::text(control::addressEntry), "http://127.0.0.1:8020");
    // "Load FM" plays what the address entry holds: Bluemars' address at start.
    const auto bluemars = serverOnPort(8020);
    if (!bluemars) GTEST_SKIP() << "port 8020 stays held by another program";
    bluemars->addStream("/");
    click(control::loadFm);
    EXPECT_EQ(toolkit::text(control::captionLabel), "Bluemars");
    expectUrlStream("http://127.0.0.1:8020");
    EXPECT_EQ(lastPath(*bluemars), "/");

    const struct {
        int control;
        const char* name;
        std::uint16_t port;
        const char* path;
    } links[] = {
        {control::quickArock, "A-ROCK", 8004, "/a-rock"},
        {control::quickKissFm, "Kiss FM", 8000, "/kissfm.mp3"},
        {control::quickMakkirus, "Makkirus", 8111, "/makkirus128.mp3"},
        {control::quickRadio13, "Радио 13", 8000, "/radio13-128-mp3"},
        {control::quickLugaRadio, "Luga Radio", 8000, "/"},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        const auto server = serverOnPort(link.port);
        if (!server) GTEST_SKIP() << "port " << link.port << " stays held by another program";
        server->addStream(link.path);
        // The geometry of a tagged file, which the URL stream puts back.
        toolkit::moveControl(control::titleLabel, 40, 8, 340, 15);
        toolkit::moveControl(control::captionLabel, 10, 8, 30, 15);
        click(link.control);
        EXPECT_EQ(toolkit::text(control::captionLabel), std::string(link.name));
        expectUrlStream("http://127.0.0.1:" + std::to_string(link.port) + link.path);
        EXPECT_EQ(lastPath(*server), link.path);
        audio::freeStream(state().currentStream);
    }

    // "Pause", a quick station, "Pause": the second press resumes the playing stream.
    const auto kiss = serverOnPort(8000);
    if (!kiss) GTEST_SKIP() << "port 8000 stays held by another program";
    kiss->addStream("/kissfm.mp3");
    click(control::quickKissFm);
    ASSERT_TRUE(playing());
    click(control::pauseButton);
    EXPECT_EQ(activity(), audio::activity::paused);
    click(control::quickKissFm);
    EXPECT_TRUE(playing());
    click(control::pauseButton);
    EXPECT_TRUE(playing());
    click(control::pauseButton);
    EXPECT_EQ(activity(), audio::activity::paused);
}

// A click on a catalogue row raises a selection change and the click itself; the station hears
// one connection. Another row, or the same one once its stream has ended, connects anew.
TEST_F(StationTest, OneClickOnACatalogueRowIsOneConnection) {
    constexpr int clubRow = 28; // "FM - Club", port 8060, no path
    const auto club = serverOnPort(8060);
    ASSERT_TRUE(club);
    club->addStream("/");
    start();
    click(control::catalogueLink);
    toolkit::clickListEntry(control::catalogueList, clubRow);
    ASSERT_TRUE(turnUntil([] { return playing(); }, 10000));
    turnUntil([] { return false; }, 500); // every event of the click handled
    EXPECT_EQ(club->connectionCount(), 1);
    EXPECT_EQ(club->openConnections(), 1);
    EXPECT_EQ(toolkit::text(control::captionLabel), "FM - Club");
    // Clicked again while it plays: it plays on.
    toolkit::clickListEntry(control::catalogueList, clubRow, true);
    turnUntil([] { return false; }, 500);
    EXPECT_EQ(club->connectionCount(), 1);
    // Once another row has played, the row connects again, once.
    toolkit::clickListEntry(control::catalogueList, 0); // a blank row: silence
    turnUntil([] { return false; }, 300);
    EXPECT_FALSE(playing());
    toolkit::clickListEntry(control::catalogueList, clubRow);
    ASSERT_TRUE(turnUntil([] { return playing(); }, 10000));
    turnUntil([] { return false; }, 500);
    EXPECT_EQ(club->connectionCount(), 2);
}

// A row whose station answers with an error is tried once for the click, not once for each of
// the click's events; clicked again later, it is tried again.
TEST_F(StationTest, OneClickOnAFailingRowIsOneConnection) {
    constexpr int clubRow = 28;
    const auto club = serverOnPort(8060);
    ASSERT_TRUE(club);
    club->addResponse("/", "text/html", "<html>gone</html>", 404);
    start();
    click(control::catalogueLink);
    toolkit::clickListEntry(control::catalogueList, clubRow);
    turnUntil([] { return false; }, 500); // every event of the click handled
    EXPECT_EQ(state().currentStream, 0u);
    EXPECT_EQ(club->connectionCount(), 1);
    toolkit::clickListEntry(control::catalogueList, clubRow, true);
    turnUntil([] { return false; }, 500);
    EXPECT_EQ(club->connectionCount(), 2);
}

TEST_F(StationTest, LoadFmPlaysATypedAddressUnderBluemars) {
    start();
    StreamServer server;
    server.addStream("/any/stream.mp3");
    const std::string address = server.url("/any/stream.mp3");
    toolkit::setText(control::addressEntry, address);
    click(control::loadFm);
    EXPECT_EQ(toolkit::text(control::captionLabel), "Bluemars");
    expectUrlStream(address);
    EXPECT_EQ(lastPath(server), "/any/stream.mp3");
}

// Addresses that stations hand out as playlists play as any stream address does: the entry
// plays, the entry shows the address as typed; one that leads nowhere fails as any other.
TEST_F(StationTest, LoadFmPlaysTheEntryAPlaylistAddressLeadsTo) {
    start();
    StreamServer server;
    for (const auto& c : radiotest::servePlaylistCases(server)) {
        SCOPED_TRACE(c.name);
        const std::string address = server.url(c.path);
        toolkit::setText(control::addressEntry, address);
        click(control::loadFm);
        EXPECT_EQ(toolkit::text(control::captionLabel), "Bluemars");
        if (c.tone == 0) {
            EXPECT_EQ(state().currentStream, 0u);
            EXPECT_EQ(toolkit::text(control::addressEntry), address);
            continue;
        }
        expectUrlStream(address);
        const audio::Handle h = state().currentStream;
        ASSERT_TRUE(
            turnUntil([&] { return audio::bytesToSeconds(h, audio::positionBytes(h)) > 0.3; }));
        std::array<float, 1024> m{};
        ASSERT_TRUE(audio::fft2048(h, m.data()));
        const double peak = double(std::max_element(m.begin(), m.end()) - m.begin());
        EXPECT_NEAR(peak, radiotest::toneBin(c.tone), 1.0);
    }
}

TEST_F(StationTest, FailedAddressIsStillShown) {
    start();
    toolkit::setText(control::titleLabel, "earlier title");
    StreamServer refusing;
    refusing.setRefusing(true);
    const std::string address = refusing.url("/x");
    toolkit::setText(control::addressEntry, address);
    click(control::loadFm);
    EXPECT_EQ(state().currentStream, 0u);
    EXPECT_EQ(toolkit::text(control::addressEntry), address);
    EXPECT_EQ(toolkit::text(control::totalLabel), "0:00  minute");
    EXPECT_EQ(toolkit::text(control::titleLabel), "earlier title");
    EXPECT_EQ(toolkit::text(control::captionLabel), "Bluemars");
    EXPECT_FALSE(toolkit::isChecked(control::autoAdvanceBox)); // a URL never arms it
}

TEST_F(StationTest, UntaggedFileAfterAStationKeepsTheStationsCaption) {
    const std::string music = folder.file("music") + "/";
    std::filesystem::create_directory(music);
    testing::writeWav(music + "plain.wav", 5);
    startWithSettings("Путь = " + music + "plain.wav\r\nПозиция = 0\r\n");
    StreamServer server;
    server.addStream("/");
    toolkit::setText(control::addressEntry, server.url());
    click(control::loadFm);
    click(control::playButton);
    EXPECT_EQ(toolkit::text(control::titleLabel), "plain.wav");
    EXPECT_EQ(toolkit::text(control::captionLabel), "Bluemars");
    EXPECT_EQ(rect(control::titleLabel), (std::array{120, 8, 270, 15}));
    EXPECT_EQ(rect(control::captionLabel), (std::array{10, 8, 110, 15}));
}

TEST_F(StationTest, StationFailingAfterALocalFileAdvancesThePlaylist) {
    const std::string music = folder.file("music") + "/";
    std::filesystem::create_directory(music);
    testing::writeWav(music + "a.wav", 5);
    testing::writeWav(music + "b.wav", 5);
    startWithSettings("Путь = " + music + "a.wav\r\nПозиция = 0\r\n");
    const int first = toolkit::listSelection(control::trackList);
    click(control::playButton);
    StreamServer refusing;
    refusing.setRefusing(true);
    toolkit::setText(control::addressEntry, refusing.url());
    click(control::loadFm);
    EXPECT_EQ(state().currentStream, 0u);
    runTurn(10);
    EXPECT_EQ(toolkit::listSelection(control::trackList), first + 1);
    EXPECT_TRUE(playing());
}

// While a station connects the window goes on serving: the monitor thread's changes to
// controls are carried out, so the display never freezes.
TEST_F(StationTest, WindowServesWhileConnecting) {
    start();
    StreamServer silent; // accepts, never answers: the open waits for its whole timeout
    silent.setSilent(true);
    silent.addStream("/");
    audio::setConnectTimeout(1500);
    std::atomic<bool> connecting{false}, peerDone{false}, servedWhileConnecting{false};
    // A peer thread, like the monitor, changes a control and waits until the UI thread has
    // carried the change out.
    std::thread peer([&] {
        for (int i = 0; i < 5000 && !connecting; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        toolkit::setText(control::elapsedLabel, "9:99");
        servedWhileConnecting = connecting.load();
        peerDone = true;
    });
    connecting = true;
    startUrlStream(silent.url());
    connecting = false;
    for (int i = 0; i < 1000 && !peerDone; ++i)
        toolkit::serveWithoutInput(5);
    peer.join();
    EXPECT_TRUE(servedWhileConnecting);
    EXPECT_EQ(toolkit::text(control::elapsedLabel), "9:99");
    EXPECT_EQ(state().currentStream, 0u);
    EXPECT_EQ(toolkit::text(control::addressEntry), silent.url());
}

// The listener's stations.conf mends a moved station without a rebuild: its hosts reach the
// quick-station links, the address entry and the catalogue rows, key by key; each line it
// cannot use gives one warning naming the file and the line and changes nothing.
TEST_F(PlayerTest, TheListenersStationsFileOverridesBuiltInHostsKeyByKey) {
    const std::string config = folder.file("config");
    std::filesystem::create_directories(config + "/radioplayers");
    testing::writeFile(config + "/radioplayers/stations.conf",
                       "# moved stations\n"
                       "hostKissFm = 127.0.0.2\n"
                       "  hostCatalogue44=127.0.0.3  \r\n"
                       "hostBluemars = 127.0.0.4\n"
                       "hostArock = evil.example/x?\n"
                       "hostNoSuchStation = 127.0.0.5\n"
                       "just words\n"
                       "brandCatalogue2 = two words\n"
                       "directoryBase = ftp://dir.example\n"
                       "directoryBase = http://x/json?a\n"
                       "directoryBase = https://d.example:8443/\n");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::testing::internal::CaptureStderr();
    start();
    const std::string warnings = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(quickStation(control::quickKissFm)->address, "http://127.0.0.2:8000/kissfm.mp3");
    EXPECT_EQ(quickStation(control::quickArock)->address, "http://127.0.0.1:8004/a-rock");
    EXPECT_EQ(toolkit::text(control::addressEntry), "http://127.0.0.4:8020");
    openCatalogueWindow();
    EXPECT_EQ(toolkit::cellText(control::catalogueList, 44, 0), "http://127.0.0.3:9000");
    EXPECT_EQ(toolkit::cellText(control::catalogueList, 2, 1), std::string("Skylinefm.com"));
    EXPECT_EQ(std::string_view(stations::directoryBase), "https://d.example:8443/");

    const std::string file = config + "/radioplayers/stations.conf:";
    for (const int line : {5, 6, 7, 8, 9, 10})
        EXPECT_NE(warnings.find(file + std::to_string(line) + ":"), std::string::npos)
            << line << " in:\n"
            << warnings;
    std::size_t named = 0;
    for (auto at = warnings.find(file); at != std::string::npos; at = warnings.find(file, at + 1))
        ++named;
    EXPECT_EQ(named, 6u) << warnings;
}

} // namespace
} // namespace streamplayer

namespace streamplayer {
namespace {

// A catalogue row's menu keeps its station under the row's name; a quick link's station, kept
// from the player's menu while it plays, under the link's.
TEST_F(StationTest, CatalogueRowsAndQuickLinksAreKeptUnderTheirNames) {
    radiotest::TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    constexpr int clubRow = 28; // "FM - Club", port 8060, no path
    const auto club = serverOnPort(8060);
    const auto kiss = serverOnPort(8000);
    ASSERT_TRUE(club && kiss);
    club->addStream("/");
    kiss->addStream("/kissfm.mp3");
    start();
    toolkit::replaceMenu([](int, const std::vector<toolkit::MenuItem>&) { return 0; });
    click(control::catalogueLink);
    toolkit::rightClickControl(window::catalogue, control::catalogueList, clubRow);
    turnUntil([&] { return club->connectionCount() == 1; }, 10000);
    turnUntil([] { return false; }, 300);
    click(control::quickKissFm);
    ASSERT_TRUE(turnUntil([&] { return playing() && kiss->connectionCount() == 1; }, 10000));
    toolkit::rightClickControl(window::player, -1);
    turnUntil([] { return false; }, 300);
    toolkit::replaceMenu({});
    EXPECT_EQ(testing::readFile(data.file("radioplayers/my-stations.m3u")),
              "#EXTM3U\n#EXTINF:-1,FM - Club\nhttp://127.0.0.1:8060\n"
              "#EXTINF:-1,Kiss FM\nhttp://127.0.0.1:8000/kissfm.mp3\n");
}

} // namespace
} // namespace streamplayer
