// The web player on the desktop, on the real program: a virtual X display, a session bus of its
// own (the suite runs under dbus-run-session) with a notification server and a tray of the
// test's own (bus_peers), a local ICY server as the station. What the peers saw, the server's
// count of connections and what the display shows are the witnesses.
#include "real_program.h"

#include "support/bus_peers.h"
#include "support/mpris_client.h"
#include "support/tray_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace webplayer::testing {
namespace {

using radiotest::chooseFromTray;
using radiotest::clickTray;
using radiotest::itemNumber;
using radiotest::PeerLine;
using radiotest::trayMenu;

constexpr auto busName = "org.mpris.MediaPlayer2.webplayer";
constexpr auto playerInterface = "org.mpris.MediaPlayer2.Player";
// Positions in a "notify" line of the peers' log. The enum is unscoped so that its names index a
// PeerLine directly, and the order must match the fields as the peers write them.
enum NoticeField { kind, id, replaces, icon, transient, summary, body };
// The same for "item" lines. The first field is itemKind because kind is already taken in this
// namespace by the enum above.
enum ItemField { itemKind, service, path, menu, toolTip };

class DesktopE2eTest : public RealProgramTest {
  protected:
    // The peers must be on the bus before a test starts the program, so that it finds a
    // notification server and a tray. A failed assertion here keeps the test body from running.
    void SetUp() override {
        RealProgramTest::SetUp();
        ASSERT_TRUE(peers.ready()) << "the desktop's peers are not on the bus";
    }

    // The window, once it shows both its pages; the program's icon found in the build's share
    // folder, as an installed program finds it in its own.
    std::string startShown() {
        start({"XDG_DATA_DIRS=" RADIO_BUILD_SHARE});
        const std::string window = mainWindow();
        EXPECT_FALSE(window.empty()) << "the window did not show";
        if (!window.empty()) {
            EXPECT_TRUE(showsBothPages(window));
        }
        // The window can show before the media controls are on the bus, so this waits for their
        // name too; callers may use mpris() straight after. A timeout is recorded as a failure,
        // but the window is still returned.
        EXPECT_TRUE(waitFor(20000, [] {
            return radiotest::gdbus(radiotest::busNames()).find(busName) != std::string::npos;
        }));
        return window;
    }
    // Selecting all first makes the typed address replace the entry's start-up text. The last
    // click, at 40, 347, falls on "Загрузить", whose link starts at 25, 340 and is 55 wide.
    void playTyped(const std::string& window, const std::string& address) {
        clickAt(window, 100, 375);
        xdotool({"key", "--clearmodifiers", "ctrl+a"});
        xdotool({"type", "--delay", "20", address});
        clickAt(window, 40, 347);
    }
    // The keyboard focus to the root window, as when the listener works in another program.
    void focusElsewhere() {
        // -int makes xwininfo print the id in decimal. With the usual hexadecimal form the pattern
        // below would capture just the 0 of "0x...".
        const auto root =
            runCommand(Launch{{"xwininfo", "-root", "-int"}, {display.environment()}, ""}, 5000);
        std::smatch found;
        const std::string text = root.value_or("");
        ASSERT_TRUE(std::regex_search(text, found, std::regex("Window id: (\\d+)"))) << text;
        xdotool({"windowfocus", found[1].str()});
    }
    std::string history() { return readFile(stateFolder() + "radioplayers/history.tsv"); }
    // Compares the whole summary, so a notice that merely contains the title is not counted.
    std::vector<PeerLine> noticesOf(const std::string& title) {
        std::vector<PeerLine> found;
        for (auto& line : peers.lines("notify"))
            if (line[summary] == title) found.push_back(line);
        return found;
    }
    // Takes the newest line, in case the item was registered more than once; nullopt when none
    // came within 20 seconds.
    std::optional<PeerLine> trayItem() {
        if (!waitFor(20000, [&] { return !peers.lines("item").empty(); })) return std::nullopt;
        return peers.lines("item").back();
    }
    // A hidden window still exists, hence --onlyvisible. A search that fails or prints nothing
    // counts as not shown.
    bool mainWindowShown() {
        const auto out = xdotool({"search", "--onlyvisible", "--name", "^FM radio$"});
        return out && !out->empty();
    }
    std::string mpris(const std::string& name) {
        return radiotest::gdbus(radiotest::mprisGet(busName, playerInterface, name));
    }

    // temp comes from the base class, so it exists before this path is built and outlives the
    // peers.
    radiotest::BusPeers peers{BUS_PEERS_BINARY, temp.path() + "peers.log"};
};

TEST_F(DesktopE2eTest, ANoticeReplacesTheLastForEachNewTitleWhileTheListenerIsElsewhere) {
    radiotest::StreamServer station;
    radiotest::StreamOptions titled;
    titled.title = "First - One";
    station.addStream("/live", titled);
    const std::string window = startShown();
    ASSERT_FALSE(window.empty());
    playTyped(window, station.url("/live"));
    // The history entry proves that the first title has arrived while the player still had the
    // focus. Without this wait it could come after the focus has moved.
    ASSERT_TRUE(waitFor(20000, [&] { return history().find("First - One") != std::string::npos; }));
    focusElsewhere();
    serve(500);
    for (const char* title : {"Second - Two", "Third - Three"}) {
        station.setTitle("/live", title);
        ASSERT_TRUE(waitFor(20000, [&] { return !noticesOf(title).empty(); })) << title;
    }
    serve(1500); // the station repeats its title: still one notice each
    const auto notices = peers.lines("notify");
    // Two titles were set after the focus moved. A notice for the first title is neither required
    // nor ruled out, so the count is a lower bound.
    ASSERT_GE(notices.size(), 2u);
    for (const char* title : {"Second - Two", "Third - Three"})
        EXPECT_EQ(noticesOf(title).size(), 1u) << title;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(i);
        // A replaced notice keeps its id: if "Second - Two" got id 7, "Third - Three" must name 7
        // as the one it replaces and come back as 7 again. The first notice has nothing before it,
        // so its replaces field is not checked.
        EXPECT_EQ(notices[i][id], notices.front()[id]);
        if (i > 0) {
            EXPECT_EQ(notices[i][replaces], notices.front()[id]);
        }
        EXPECT_EQ(notices[i][body], station.url("/live")); // its name is its address
        EXPECT_EQ(notices[i][icon], "webplayer");
        EXPECT_EQ(notices[i][transient], "1");
    }
}

TEST_F(DesktopE2eTest, TheTrayIconShowsAndHidesTheWindowAndItsMenuPlaysMyStations) {
    radiotest::StreamServer station;
    station.addStream("/live");
    makeFolder(dataFolder() + "radioplayers");
    // Written before the start, so the station is there when the tray menu is first read.
    writeFile(dataFolder() + "radioplayers/my-stations.m3u",
              "#EXTM3U\n#EXTINF:-1,Живая волна\n" + station.url("/live") + "\n");
    ASSERT_FALSE(startShown().empty());
    const auto item = trayItem();
    ASSERT_TRUE(item) << "the tray saw no item";
    EXPECT_EQ((*item)[menu], "/MenuBar");
    const std::string layout = trayMenu(*item);
    for (const char* label : {"Загрузить", "Стоп", "Мои станции", "Живая волна", "Выход"})
        EXPECT_NE(itemNumber(layout, label), -1) << label << "\n" << layout;
    // Activate toggles: the first call hides the shown window and the second, identical one brings
    // it back. Each result is awaited, or the second call could overtake the first.
    radiotest::onTrayItem(*item, (*item)[path], "org.kde.StatusNotifierItem.Activate 0 0");
    EXPECT_TRUE(waitFor(10000, [&] { return !mainWindowShown(); }));
    radiotest::onTrayItem(*item, (*item)[path], "org.kde.StatusNotifierItem.Activate 0 0");
    EXPECT_TRUE(waitFor(10000, [&] { return mainWindowShown(); }));
    ASSERT_TRUE(chooseFromTray(*item, "Живая волна"));
    EXPECT_TRUE(waitFor(20000, [&] { return station.requestCount("/live") == 1; }))
        << readFile(programFolder() + "фаил.htm");
    // Polled, since the tooltip may change only after the station has been requested.
    EXPECT_TRUE(waitFor(10000, [&] {
        return radiotest::onTrayItem(
                   *item, (*item)[path],
                   "org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip")
                   .find("Живая волна") != std::string::npos;
    }));
    // Leaving by the tray menu has to end the process with code 0, as the close signals do.
    ASSERT_TRUE(chooseFromTray(*item, "Выход"));
    EXPECT_EQ(program->waitForExit(20000), std::optional<int>(0));
    program.reset();
}

TEST_F(DesktopE2eTest, TheMediaControlsShowTheIconFileAndOpenOnlyNetworkAddresses) {
    radiotest::StreamServer station;
    station.addStream("/live");
    ASSERT_FALSE(startShown().empty());
    std::smatch found;
    const std::string metadata = mpris("Metadata");
    ASSERT_TRUE(
        std::regex_search(metadata, found, std::regex("'mpris:artUrl': <'file://([^']*)'>")))
        << metadata;
    EXPECT_TRUE(std::filesystem::is_regular_file(found[1].str())) << found[1].str();
    EXPECT_NE(found[1].str().find("webplayer.png"), std::string::npos);
    radiotest::gdbus(radiotest::mprisCall(busName, "OpenUri \"'file:///etc/passwd'\""));
    // A refusal leaves nothing to wait for, so the program gets a second in which a wrongly
    // accepted address would show up in the player page.
    serve(1000);
    EXPECT_EQ(station.connectionCount(), 0);
    EXPECT_EQ(readFile(programFolder() + "фаил.htm").find("passwd"), std::string::npos);
    // The same call with a network address does play, which shows that the file address was turned
    // down and not that OpenUri went unheard.
    radiotest::gdbus(radiotest::mprisCall(busName, "OpenUri \"'" + station.url("/live") + "'\""));
    EXPECT_TRUE(waitFor(20000, [&] { return station.requestCount("/live") == 1; }));
    EXPECT_TRUE(waitFor(
        20000, [&] { return mpris("PlaybackStatus").find("Playing") != std::string::npos; }));
}

} // namespace
} // namespace webplayer::testing
