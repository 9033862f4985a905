// Searching the station directory from the catalogue window, against a fake directory server
// on this machine (real HTTP, answers like the directory's) and a local station. The
// listener's stations.conf of this process points the directory's base at that server.
#include "media_control.h"
#include "playback.h"
#include "player_fixture.h"
#include "station_icon.h"

#include "support/playlist_cases.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "toolkit/testing.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace streamplayer {
namespace {

using radiotest::StreamServer;
using testing::cp;
using testing::PlayerTest;

constexpr const char* searchPath = "/json/stations/search";
constexpr int keyReturn = 0x01000004; // Qt::Key_Return

// The fake directory and the listener's file naming it, made before anything reads a
// configured value (the file is read once, at the first use).
class FakeDirectory : public ::testing::Environment {
  public:
    void SetUp() override {
        server = std::make_unique<StreamServer>();
        config = std::make_unique<radiotest::TempDir>();
        const std::string folder = config->file("radioplayers");
        std::filesystem::create_directories(folder);
        testing::writeFile(folder + "/stations.conf", "directoryBase = http://localhost:" +
                                                          std::to_string(server->port()) + "\n");
        ::setenv("XDG_CONFIG_HOME", config->path().c_str(), 1);
    }
    void TearDown() override {
        server.reset();
        config.reset();
    }
    std::unique_ptr<StreamServer> server;
    std::unique_ptr<radiotest::TempDir> config;
};
FakeDirectory* const fake =
    static_cast<FakeDirectory*>(::testing::AddGlobalTestEnvironment(new FakeDirectory));

StreamServer& directoryServer() {
    return *fake->server;
}

std::array<int, 4> rect(int control) {
    const auto r = toolkit::controlRect(control);
    return {r.x, r.y, r.width, r.height};
}

std::string lastTarget(const StreamServer& server) {
    const std::string request = server.lastRequest();
    const auto start = request.find(' ') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

class DirectorySearchTest : public PlayerTest {
  protected:
    void SetUp() override {
        directoryServer().setHolding(false);
        directoryServer().setRefusing(false);
    }
    // The player started (with its monitor thread when asked), the catalogue window open.
    void openCatalogue(bool withMonitor = false) {
        start(withMonitor);
        click(control::catalogueLink);
        ASSERT_TRUE(toolkit::isWindowOpen(window::catalogue));
    }
    void TearDown() override {
        directoryServer().setHolding(false);
        resetState(); // stops a search or report still running
        PlayerTest::TearDown();
    }
    void answer(const std::string& json, int status = 200) {
        directoryServer().addResponse(searchPath, "application/json", json, status);
    }
    // Types the name into the catalogue's search entry and clicks "Найти".
    void searchFor(const std::string& utf8Name) {
        toolkit::setText(control::searchEntry, std::string(utf8Name));
        click(control::searchLink);
    }
    bool searchFinished() {
        return turnUntil([] { return !state().stationSearch; });
    }
    // The spectrum bars as the player window shows them, a column through the middle of each.
    static std::vector<std::uint32_t> barPixels() {
        int width = 0, height = 0;
        const auto window = toolkit::grabWindow(window::player, width, height);
        std::vector<std::uint32_t> pixels;
        for (int bar = 0; bar < 43; ++bar) {
            const auto r = toolkit::controlRect(control::firstBar + bar);
            for (int y = r.y; y < r.y + r.height; ++y)
                pixels.push_back(window[std::size_t(y * width + r.x + r.width / 2)]);
        }
        return pixels;
    }
    static std::string status() { return toolkit::text(control::resultsStatus); }
    static std::string cell(int row, int column) {
        return toolkit::cellText(control::resultsList, row, column);
    }
};

TEST_F(DirectorySearchTest, TheSearchBandSitsUnderTheCatalogueList) {
    openCatalogue();
    EXPECT_EQ(rect(control::searchEntry), (std::array{5, 455, 370, 15}));
    EXPECT_EQ(rect(control::searchLink), (std::array{385, 455, 60, 15}));
    EXPECT_EQ(toolkit::text(control::searchLink), std::string("Найти"));
    EXPECT_EQ(toolkit::text(control::searchEntry), "");
    for (const auto& [x, y] :
         {std::pair{200, 470}, std::pair{2, 460}, std::pair{447, 478}, std::pair{378, 460}})
        EXPECT_EQ(toolkit::grabPixel(window::catalogue, x, y), toolkit::rgb(13, 13, 13))
            << x << "," << y;
    EXPECT_EQ(toolkit::rowCount(control::catalogueList), 54);
}

bool overlaps(const toolkit::Rect& a, const toolkit::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The results window opens beside the catalogue, not over it: both on the screen, and the
// catalogue's search band left in sight for the next search, also when it is opened anew.
TEST_F(DirectorySearchTest, TheResultsWindowLeavesTheSearchBandInSight) {
    openCatalogue();
    const auto area = toolkit::workArea(window::catalogue);
    const auto catalogue = toolkit::clientOnScreen(window::catalogue);
    toolkit::Rect band{catalogue.x, catalogue.y + 450, catalogue.width, 30};
    for (const char* name : {"jazz", "rock"}) {
        SCOPED_TRACE(name);
        answer("[]");
        searchFor(name);
        ASSERT_TRUE(searchFinished());
        ASSERT_TRUE(toolkit::isWindowVisible(window::searchResults));
        const auto results = toolkit::windowFrame(window::searchResults);
        EXPECT_FALSE(overlaps(results, band));
        EXPECT_GE(results.x, area.x);
        EXPECT_GE(results.y, area.y);
        EXPECT_LE(results.x + results.width, area.x + area.width);
        EXPECT_LE(results.y + results.height, area.y + area.height);
    }
    EXPECT_EQ(toolkit::clientOnScreen(window::catalogue).x, catalogue.x);
}

// Names and countries in any script fill the results as the directory spells them.
TEST_F(DirectorySearchTest, NamesAndCountriesInEveryScriptFillTheResults) {
    const std::pair<const char*, const char*> rows[] = {{"Jazz Café", "France"},
                                                        {"日本の歌", "日本"},
                                                        {"Ελληνικά", "Ελλάδα"},
                                                        {"مرحبا", "مصر"},
                                                        {"Sigur Rós", "Ísland"}};
    std::string json = "[";
    for (const auto& [name, country] : rows)
        json += std::string(json.size() > 1 ? "," : "") + "{\"name\":\"" + name +
                "\",\"url\":\"http://127.0.0.1:1/live\",\"country\":\"" + country + "\"}";
    answer(json + "]");
    openCatalogue();
    searchFor("x");
    ASSERT_TRUE(searchFinished());
    ASSERT_EQ(toolkit::rowCount(control::resultsList), int(std::size(rows)));
    for (int row = 0; row < int(std::size(rows)); ++row) {
        EXPECT_EQ(cell(row, 0), rows[row].first);
        EXPECT_EQ(cell(row, 1), rows[row].second);
    }
}

TEST_F(DirectorySearchTest, StationsFoundAreShownAndARowPlaysAndIsReported) {
    StreamServer stations;
    stations.addStream("/jazz");
    answer("[{\"stationuuid\":\"1111-aaaa\",\"name\":\"Джаз <b>FM</b> 電台\","
           "\"url\":\"http://127.0.0.1:1/jazz.pls\",\"url_resolved\":\"" +
           stations.url("/jazz") +
           "\",\"country\":\"Россия\",\"codec\":\"MP3\",\"bitrate\":128},"
           "{\"stationuuid\":\"2222-bbbb\",\"name\":\"Two\\nLines\",\"url\":\"http://127.0.0.1:1/"
           "two\",\"country\":\"Germany\",\"codec\":\"AAC\",\"bitrate\":\"64\"},"
           "{\"name\":\"no stream\",\"url\":\"file:///etc/passwd\"}]");
    directoryServer().addResponse("/json/url/1111-aaaa", "application/json", "{\"ok\":true}");
    openCatalogue();

    // Enter in the entry searches as the link does.
    toolkit::setText(control::searchEntry, std::string("джаз"));
    toolkit::pressKey(control::searchEntry, keyReturn);
    runTurn(10);
    ASSERT_TRUE(toolkit::isWindowOpen(window::searchResults));
    ASSERT_TRUE(searchFinished());

    EXPECT_EQ(lastTarget(directoryServer()),
              std::string(searchPath) +
                  "?name=%D0%B4%D0%B6%D0%B0%D0%B7&order=clickcount&reverse=true&hidebroken=true"
                  "&limit=100");
    EXPECT_NE(directoryServer().lastRequest().find("\r\nUser-Agent: Velunara/1.0.0\r\n"),
              std::string::npos);

    // The catalogue's kind of window, background and list.
    EXPECT_EQ(toolkit::clientWidth(window::searchResults), 450);
    EXPECT_EQ(toolkit::clientHeight(window::searchResults), 480);
    EXPECT_EQ(rect(control::resultsHeader), (std::array{0, 0, 450, 100}));
    EXPECT_EQ(rect(control::resultsList), (std::array{5, 100, 440, 350}));
    EXPECT_EQ(toolkit::grabPixel(window::searchResults, 2, 300), toolkit::rgb(13, 13, 13));
    const std::array titles{std::string("Название"), std::string("Страна"), std::string("Кбит/с"),
                            std::string("Формат")};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(cell(-1, column), titles[column]);

    ASSERT_EQ(toolkit::rowCount(control::resultsList), 2);
    EXPECT_EQ(cell(0, 0), std::string("Джаз <b>FM</b> 電台"));
    EXPECT_EQ(cell(0, 1), std::string("Россия"));
    EXPECT_EQ(cell(0, 2), "128");
    EXPECT_EQ(cell(0, 3), "MP3");
    EXPECT_EQ(cell(1, 0), "Two Lines");
    EXPECT_EQ(cell(1, 2), ""); // a bitrate that is no number
    EXPECT_EQ(status(), "");

    toolkit::clickListEntry(control::resultsList, 0);
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    EXPECT_EQ(toolkit::text(control::captionLabel), std::string("Джаз <b>FM</b> 電台"));
    EXPECT_EQ(toolkit::text(control::addressEntry), stations.url("/jazz"));
    ASSERT_TRUE(
        turnUntil([] { return directoryServer().requestCount("/json/url/1111-aaaa") == 1; }));
    EXPECT_NE(directoryServer().lastRequest().find("\r\nUser-Agent: Velunara/1.0.0\r\n"),
              std::string::npos);
    // The click's selection change and release play the row once, as in the catalogue: one
    // connection to the station; the directory hears of it once.
    turnUntil([] { return false; }, 300);
    EXPECT_EQ(directoryServer().requestCount("/json/url/1111-aaaa"), 1);
    EXPECT_EQ(stations.requestCount("/jazz"), 1);
    EXPECT_EQ(stations.openConnections(), 1);
}

// Many stations give the directory their Icecast's .m3u of a mount as their address.
TEST_F(DirectorySearchTest, ARowNamingAnIcecastPlaylistPlaysItsMount) {
    StreamServer icecast;
    icecast.addStream("/mount");
    icecast.addRaw("/mount.m3u", radiotest::icecastPlaylistAnswer(icecast.url("/mount")));
    answer("[{\"stationuuid\":\"3333-cccc\",\"name\":\"Mount\",\"url\":\"" +
           icecast.url("/mount.m3u") + "\",\"url_resolved\":\"" + icecast.url("/mount.m3u") +
           "\"}]");
    openCatalogue();
    searchFor("mount");
    ASSERT_TRUE(searchFinished());
    ASSERT_EQ(toolkit::rowCount(control::resultsList), 1);
    toolkit::clickListEntry(control::resultsList, 0);
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    EXPECT_TRUE(turnUntil([&] { return icecast.requestCount("/mount") >= 1; }));
}

// The icon the directory names for a station is fetched once, kept in the listener's cache, and
// is what the media controls show of it; a station without one shows the program's icon.
TEST_F(DirectorySearchTest, AStationsIconIsFetchedOnceAndIsWhatTheMediaControlsShow) {
    radiotest::TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    StreamServer stations;
    stations.addStream("/jazz");
    stations.addStream("/rock");
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "the station's icon";
    stations.addResponse("/icon.png", "image/png", png);
    answer("[{\"name\":\"Jazz\",\"url\":\"" + stations.url("/jazz") + "\",\"favicon\":\"" +
           stations.url("/icon.png") + "\"},{\"name\":\"Rock\",\"url\":\"" + stations.url("/rock") +
           "\",\"favicon\":\"file:///etc/passwd\"}]");
    openCatalogue();
    searchFor("jazz");
    ASSERT_TRUE(searchFinished());
    toolkit::clickListEntry(control::resultsList, 0);
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    std::string art;
    ASSERT_TRUE(turnUntil([&] { return !(art = nowPlaying().artFile).empty(); }));
    EXPECT_EQ(art.rfind(cache.file("radioplayers/favicons/"), 0), 0u) << art;
    EXPECT_EQ(testing::readFile(art), png);
    EXPECT_EQ(stationIconFile(), art);
    // Another station, and back: the icon is not fetched again.
    toolkit::clickListEntry(control::resultsList, 1);
    ASSERT_TRUE(turnUntil([&] { return stations.requestCount("/rock") == 1 && playing(); }));
    EXPECT_EQ(stationIconFile(), "");
    EXPECT_NE(nowPlaying().artFile, art);
    toolkit::clickListEntry(control::resultsList, 0);
    ASSERT_TRUE(turnUntil([&] { return stations.requestCount("/jazz") == 2 && playing(); }));
    EXPECT_EQ(nowPlaying().artFile, art);
    EXPECT_EQ(stations.requestCount("/icon.png"), 1);
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(DirectorySearchTest, EveryOutcomeHasItsLine) {
    const std::string huge = "[" + std::string(5 << 20, ' ') + "]";
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    const struct {
        const char* what;
        std::string json;
        int status;
        bool refusing;
        const char* line; // UTF-8
        int rows;
    } cases[] = {
        {"no station", "[]", 200, false, "Ничего не найдено", 0},
        {"no server answers", "[]", 200, true, "Каталог недоступен", 0},
        {"an error page", "<html><b>502</b></html>", 502, false, "Каталог недоступен", 0},
        {"larger than the bound", huge, 200, false, "Каталог недоступен", 0},
        {"nested too deep", deep, 200, false, "Каталог недоступен", 0},
        {"wrong types",
         "[{\"name\":7,\"url\":\"http://127.0.0.1:1/x\",\"country\":{},"
         "\"bitrate\":[1]}, \"x\", null]",
         200, false, "", 1},
    };
    openCatalogue();
    for (const auto& c : cases) {
        answer(c.json, c.status);
        directoryServer().setRefusing(c.refusing);
        searchFor("x");
        ASSERT_TRUE(searchFinished()) << c.what;
        EXPECT_EQ(status(), std::string(c.line)) << c.what;
        EXPECT_EQ(toolkit::rowCount(control::resultsList), c.rows) << c.what;
        directoryServer().setRefusing(false);
    }
}

// While the directory takes its time the player goes on: the monitor's display changes (the
// elapsed time, the bars) are carried out, clicks are handled, and the results window says
// that it searches.
TEST_F(DirectorySearchTest, ASlowDirectoryLeavesThePlayerMoving) {
    // A low tone and a high one in turn, so that the bars change as it plays.
    StreamServer stations;
    radiotest::StreamOptions changing;
    changing.body = radiotest::sineMp3(0.4, 200) + radiotest::sineMp3(0.4, 3000);
    stations.addStream("/live", changing);
    openCatalogue(true);
    startUrlStream(stations.url("/live"));
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    answer("[{\"name\":\"Slow FM\",\"url\":\"" + stations.url("/live") + "\"}]");
    directoryServer().setHolding(true);
    const int before = directoryServer().requestCount(searchPath);
    searchFor("slow");
    ASSERT_TRUE(turnUntil([&] { return directoryServer().requestCount(searchPath) > before; }));

    EXPECT_EQ(status(), std::string("Поиск..."));
    EXPECT_EQ(toolkit::rowCount(control::resultsList), 0);
    const std::string elapsed = toolkit::text(control::elapsedLabel);
    EXPECT_TRUE(turnUntil([&] { return toolkit::text(control::elapsedLabel) != elapsed; }));
    const auto bars = barPixels();
    EXPECT_TRUE(turnUntil([&] { return barPixels() != bars; }));
    const std::string volume = toolkit::text(control::volumeLabel);
    click(control::volumeUp);
    EXPECT_NE(toolkit::text(control::volumeLabel), volume);
    ASSERT_TRUE(state().stationSearch);
    EXPECT_FALSE(state().stationSearch->finished());

    directoryServer().setHolding(false);
    ASSERT_TRUE(searchFinished());
    EXPECT_EQ(toolkit::rowCount(control::resultsList), 1);
    EXPECT_EQ(cell(0, 0), "Slow FM");
    EXPECT_EQ(status(), "");
}

TEST_F(DirectorySearchTest, ANewSearchOrAClosedWindowDropsTheOldOne) {
    openCatalogue();
    answer("[{\"name\":\"Found\",\"url\":\"http://127.0.0.1:1/found\"}]");
    directoryServer().setHolding(true);
    int asked = directoryServer().requestCount(searchPath);
    searchFor("first");
    ASSERT_TRUE(turnUntil([&] { return directoryServer().requestCount(searchPath) > asked; }));
    searchFor("second"); // the first one stops; its answer never shows
    directoryServer().setHolding(false);
    ASSERT_TRUE(searchFinished());
    EXPECT_EQ(toolkit::rowCount(control::resultsList), 1);
    EXPECT_NE(lastTarget(directoryServer()).find("name=second"), std::string::npos);

    directoryServer().setHolding(true);
    asked = directoryServer().requestCount(searchPath);
    searchFor("third");
    ASSERT_TRUE(turnUntil([&] { return directoryServer().requestCount(searchPath) > asked; }));
    // Its close is a close as every window's: the settings file is written, playing goes on.
    std::filesystem::remove("vol.pcs");
    toolkit::requestClose(window::searchResults);
    ASSERT_TRUE(turnUntil([] { return !toolkit::isWindowOpen(window::searchResults); }));
    EXPECT_TRUE(std::filesystem::exists("vol.pcs"));
    directoryServer().setHolding(false);
    ASSERT_TRUE(searchFinished());
    EXPECT_FALSE(toolkit::isWindowOpen(window::searchResults));
    EXPECT_TRUE(toolkit::isWindowOpen(window::catalogue));
}

} // namespace
} // namespace streamplayer

namespace streamplayer {
namespace {

// A station found in the directory is kept under the directory's name, from its row's menu or
// from the player's while it plays; once.
TEST_F(DirectorySearchTest, AStationFoundIsKeptUnderItsDirectoryName) {
    radiotest::TempDir data;
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    StreamServer stations;
    stations.addStream("/jazz");
    answer("[{\"stationuuid\":\"1111-aaaa\",\"name\":\"Джаз 電台\",\"url_resolved\":\"" +
           stations.url("/jazz") + "\",\"country\":\"Россия\",\"codec\":\"MP3\"}]");
    openCatalogue();
    searchFor("джаз");
    ASSERT_TRUE(searchFinished());
    std::vector<std::string> offered;
    std::vector<int> windows;
    toolkit::replaceMenu([&](int window, const std::vector<toolkit::MenuItem>& items) {
        windows.push_back(window);
        for (const auto& item : items)
            offered.push_back(item.text + (item.enabled ? "" : " (disabled)"));
        return 0;
    });
    toolkit::rightClickControl(window::searchResults, control::resultsList, 0);
    ASSERT_TRUE(turnUntil([&] { return !offered.empty(); }));
    EXPECT_EQ(offered, std::vector<std::string>{"В мои станции"});
    offered.clear();
    const std::string kept = "#EXTM3U\n#EXTINF:-1,Джаз 電台\n" + stations.url("/jazz") + "\n";
    EXPECT_EQ(testing::readFile(data.file("radioplayers/my-stations.m3u")), kept);
    // The right click played the row, as any of its events does; the player's own menu adds the
    // station playing now, which is there already.
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    toolkit::rightClickControl(window::player, -1);
    ASSERT_TRUE(turnUntil([&] { return !offered.empty(); }));
    toolkit::replaceMenu({});
    EXPECT_EQ(offered.front(), "В мои станции");
    EXPECT_EQ(windows, (std::vector<int>{window::searchResults, window::player}));
    EXPECT_EQ(testing::readFile(data.file("radioplayers/my-stations.m3u")), kept);
}

} // namespace
} // namespace streamplayer
