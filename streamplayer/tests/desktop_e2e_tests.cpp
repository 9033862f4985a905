// The stream player on the desktop, on the real program: a virtual X display, a session bus of
// its own (the suite runs under dbus-run-session) with a notification server and a tray of the
// test's own (bus_peers), XDG folders of the test's own, a local ICY server as the station.
// What the peers saw, the server's count of connections and the X server's view of the window
// are the witnesses.
#include "real_player.h"

#include "support/bus_peers.h"
#include "support/tray_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

namespace streamplayer {
namespace {

using namespace std::chrono_literals;
using radiotest::chooseFromTray;
using radiotest::clickTray;
using radiotest::itemNumber;
using radiotest::PeerLine;
using radiotest::trayMenu;

// The player window's menu, by position.
constexpr int noticesItem = 6, minimiseToTrayItem = 7;
enum NoticeField { kind, id, replaces, icon, transient, summary, body };
enum ItemField { itemKind, service, path, menu, toolTip };

class DesktopOnTheRealPlayer : public testing::RealPlayerTest {
  protected:
    void SetUp() override {
        RealPlayerTest::SetUp();
        ASSERT_TRUE(peers.ready()) << "the desktop's peers are not on the bus";
    }

    bool mprisComesToHold(const std::string& name, const std::string& text) {
        return radiotest::waitUntil([&] { return mpris(name).find(text) != std::string::npos; },
                                    20000);
    }
    // The notices whose summary is `title`.
    std::vector<PeerLine> noticesOf(const std::string& title) {
        std::vector<PeerLine> found;
        for (auto& line : peers.lines("notify"))
            if (line[summary] == title) found.push_back(line);
        return found;
    }
    // The tray item the program registered last.
    std::optional<PeerLine> trayItem() {
        if (!radiotest::waitUntil([&] { return !peers.lines("item").empty(); }, 20000))
            return std::nullopt;
        return peers.lines("item").back();
    }

    radiotest::BusPeers peers{BUS_PEERS_BINARY, folder.file("peers.log")};
};

TEST_F(DesktopOnTheRealPlayer, ANoticeReplacesTheLastForEachNewTitleWhileTheListenerIsElsewhere) {
    station.setTitle("/live", "First - One");
    start();
    playAddress(station.url("/live"));
    ASSERT_TRUE(radiotest::waitUntil(
        [&] { return history().find("First - One") != std::string::npos; }, 20000));
    watcher.focusElsewhere();
    std::this_thread::sleep_for(500ms); // the program hears that its window lost the focus
    for (const char* title : {"Second - Two", "Third - Three", "Fourth - Four"}) {
        station.setTitle("/live", title);
        ASSERT_TRUE(radiotest::waitUntil([&] { return !noticesOf(title).empty(); }, 20000))
            << title;
    }
    // The station repeats its title in every metadata block: still one notice per title.
    std::this_thread::sleep_for(1500ms);
    const auto notices = peers.lines("notify");
    ASSERT_GE(notices.size(), 3u);
    for (const char* title : {"Second - Two", "Third - Three", "Fourth - Four"})
        EXPECT_EQ(noticesOf(title).size(), 1u) << title;
    for (std::size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notices[i][id], notices.front()[id]); // one notice on the screen at a time
        if (i > 0) {
            EXPECT_EQ(notices[i][replaces], notices.front()[id]);
        }
        EXPECT_EQ(notices[i][body], station.url("/live")); // the station, named by its address
        EXPECT_EQ(notices[i][icon], "streamplayer");
        EXPECT_EQ(notices[i][transient], "1");
    }
    // "Уведомления" off: titles go into the history, no notice.
    chooseFromMenu(noticesItem);
    ASSERT_TRUE(radiotest::waitUntil(
        [&] {
            return testing::readFile(folder.file("config/radioplayers/streamplayer.conf"))
                       .find("notifications = 0") != std::string::npos;
        },
        10000));
    watcher.focusElsewhere();
    station.setTitle("/live", "Fifth - Five");
    ASSERT_TRUE(radiotest::waitUntil(
        [&] { return history().find("Fifth - Five") != std::string::npos; }, 20000));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(noticesOf("Fifth - Five").empty());
}

TEST_F(DesktopOnTheRealPlayer, ANewTitleWhileTheWindowIsInFrontGivesNoNotice) {
    station.setTitle("/live", "First - One");
    start();
    playAddress(station.url("/live"));
    ASSERT_TRUE(radiotest::waitUntil(
        [&] { return history().find("First - One") != std::string::npos; }, 20000));
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(window)}));
    std::this_thread::sleep_for(500ms);
    station.setTitle("/live", "Second - Two");
    ASSERT_TRUE(radiotest::waitUntil(
        [&] { return history().find("Second - Two") != std::string::npos; }, 20000));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(noticesOf("Second - Two").empty());
}

TEST_F(DesktopOnTheRealPlayer, TheTrayIconShowsAndHidesTheWindowAndItsMenuPlaysMyStations) {
    testing::writeFile(folder.file("data/radioplayers/my-stations.m3u"),
                       "#EXTM3U\n#EXTINF:-1,Живая волна\n" + station.url("/live") + "\n");
    testing::writeFile(folder.file("config/user-dirs.dirs"),
                       "XDG_MUSIC_DIR=\"" + folder.file("music") + "\"\n");
    start();
    const auto item = trayItem();
    ASSERT_TRUE(item) << "the tray saw no item";
    EXPECT_EQ((*item)[menu], "/MenuBar");
    const auto tip = [&] {
        return radiotest::onTrayItem(
            *item, (*item)[path],
            "org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip");
    };
    EXPECT_TRUE(
        radiotest::waitUntil([&] { return tip().find("Velunara") != std::string::npos; }, 10000))
        << tip();
    const std::string layout = trayMenu(*item);
    for (const char* label : {"Play", "Мои станции", "Живая волна", "Выход"})
        EXPECT_NE(itemNumber(layout, label), -1) << label << "\n" << layout;
    // A left click hides the window, another brings it back.
    clickTray(*item);
    EXPECT_TRUE(radiotest::waitUntil([&] { return !watcher.mapped(window); }, 10000));
    clickTray(*item);
    EXPECT_TRUE(radiotest::waitUntil([&] { return watcher.mapped(window); }, 10000));
    // A station of the submenu plays as the my-stations window plays it.
    ASSERT_TRUE(chooseFromTray(*item, "Живая волна"));
    EXPECT_TRUE(radiotest::waitUntil([&] { return station.requestCount("/live") == 1; }, 20000));
    EXPECT_TRUE(mprisComesToHold("PlaybackStatus", "Playing"));
    EXPECT_TRUE(
        radiotest::waitUntil([&] { return itemNumber(trayMenu(*item), "Pause") != -1; }, 10000));
    EXPECT_TRUE(
        radiotest::waitUntil([&] { return tip().find("Живая волна") != std::string::npos; }, 10000))
        << tip();
    // "Запись" records the station playing, as the window's menu does.
    ASSERT_TRUE(chooseFromTray(*item, "Запись"));
    EXPECT_TRUE(radiotest::waitUntil(
        [&] {
            std::error_code error;
            return std::filesystem::exists(folder.file("music/Radio/Живая волна"), error);
        },
        10000));
    // "Выход" closes the player as its close button does.
    ASSERT_TRUE(chooseFromTray(*item, "Выход"));
    EXPECT_EQ(program->wait(20000), 0);
    program.reset();
}

TEST_F(DesktopOnTheRealPlayer, MinimisingHidesTheWindowIntoTheTrayWhenAsked) {
    station.setTitle("/live", "Artist - Song");
    start();
    const auto item = trayItem();
    ASSERT_TRUE(item);
    playAddress(station.url("/live"));
    ASSERT_TRUE(mprisComesToHold("Metadata", "Song")); // every menu item enabled
    chooseFromMenu(minimiseToTrayItem);
    ASSERT_TRUE(radiotest::waitUntil(
        [&] {
            return testing::readFile(folder.file("config/radioplayers/streamplayer.conf"))
                       .find("minimise to tray = 1") != std::string::npos;
        },
        10000));
    watcher.iconify(window);
    EXPECT_TRUE(radiotest::waitUntil([&] { return !watcher.mapped(window); }, 10000));
    clickTray(*item);
    EXPECT_TRUE(radiotest::waitUntil([&] { return watcher.mapped(window); }, 10000));
}

TEST_F(DesktopOnTheRealPlayer, TheMediaControlsShowTheIconFileAndOpenOnlyNetworkAddresses) {
    start();
    const std::smatch found = [&] {
        std::smatch match;
        static std::string metadata;
        metadata = mpris("Metadata");
        std::regex_search(metadata, match, std::regex("'mpris:artUrl': <'file://([^']*)'>"));
        return match;
    }();
    ASSERT_EQ(found.size(), 2u) << mpris("Metadata");
    EXPECT_TRUE(std::filesystem::is_regular_file(found[1].str())) << found[1].str();
    EXPECT_NE(found[1].str().find("streamplayer.png"), std::string::npos);
    radiotest::gdbus(radiotest::mprisCall(busName, "OpenUri \"'file:///etc/passwd'\""));
    std::this_thread::sleep_for(1s);
    EXPECT_NE(mpris("PlaybackStatus").find("Stopped"), std::string::npos);
    EXPECT_EQ(station.connectionCount(), 0);
    radiotest::gdbus(radiotest::mprisCall(busName, "OpenUri \"'" + station.url("/live") + "'\""));
    EXPECT_TRUE(radiotest::waitUntil([&] { return station.requestCount("/live") == 1; }, 20000));
    EXPECT_TRUE(mprisComesToHold("PlaybackStatus", "Playing"));
    radiotest::gdbus(radiotest::mprisCall(busName, "Stop"));
    EXPECT_TRUE(mprisComesToHold("PlaybackStatus", "Stopped"));
    radiotest::gdbus(radiotest::mprisCall(busName, "Play"));
    EXPECT_TRUE(mprisComesToHold("PlaybackStatus", "Playing"));
}

} // namespace
} // namespace streamplayer
