// What the listener keeps, through the player's own window: its context menu, the my-stations
// and history windows, and the last station, with real files under XDG folders of the test's
// own and a real ICY server on 127.0.0.1.
#include "context_menu.h"
#include "controls.h"
#include "player_fixture.h"

#include "support/stream_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace streamplayer::testing {
namespace {

constexpr int keyDelete = 0x01000007; // Qt::Key_Delete

class KeptTest : public PlayerTest {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
            ::setenv(name, folder.file(name).c_str(), 1);
        server.addStream("/live");
        server.addStream("/other");
    }
    void TearDown() override {
        toolkit::replaceMenu({});
        PlayerTest::TearDown();
    }

    std::string myStationsFile() {
        return folder.file("XDG_DATA_HOME/radioplayers/my-stations.m3u");
    }
    std::string historyFile() { return folder.file("XDG_STATE_HOME/radioplayers/history.tsv"); }

    // Right click on the player window; the menu is answered by choosing item `choose` (-1:
    // dismissed), and what it offered is kept.
    std::vector<toolkit::MenuItem> menuOf(int window, int control, int choose, int row = -1) {
        std::vector<toolkit::MenuItem> offered;
        toolkit::replaceMenu([&](int, const std::vector<toolkit::MenuItem>& items) {
            offered = items;
            return choose;
        });
        toolkit::rightClickControl(window, control, row);
        turnUntil([&] { return !offered.empty(); }, 3000);
        toolkit::replaceMenu({});
        return offered;
    }
    void choose(int item) { menuOf(window::player, -1, item); }

    // The address into the entry, then "Load FM", until it plays.
    void playAddress(const std::string& address) {
        toolkit::setText(control::addressEntry, address);
        click(control::loadFm);
        ASSERT_TRUE(turnUntil(playing)) << address;
    }

    std::vector<std::string> rows(int list, int column) {
        std::vector<std::string> cells;
        for (int row = 0; row < toolkit::rowCount(list); ++row)
            cells.push_back(toolkit::cellText(list, row, column));
        return cells;
    }

    radiotest::StreamServer server;
};

TEST_F(KeptTest, ThePlayerMenuOffersItsItemsInOrder) {
    start();
    const auto items = menuOf(window::player, -1, -1);
    std::vector<std::string> texts;
    for (const auto& item : items)
        texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "В мои станции", "Мои станции…", "История…", "Копировать название",
                         "Включать последнюю станцию при запуске", "Уведомления", "Свернуть в трей",
                         "Запись", "Делить по названиям", "", "Выключить через", "15 минут",
                         "30 минут", "60 минут", "90 минут", "Нет"}));
    ASSERT_EQ(items.size(), 16u);
    // Nothing plays, nothing announced; the check item is off until the listener turns it on.
    EXPECT_FALSE(items[0].enabled);
    EXPECT_TRUE(items[1].enabled && items[2].enabled);
    EXPECT_FALSE(items[3].enabled);
    EXPECT_EQ(items[4].checked, std::optional<bool>(false));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(items[std::size_t(i)].checked.has_value()) << i;
    // Notices are on until the listener turns them off; minimising stays minimising.
    EXPECT_EQ(items[5].checked, std::optional<bool>(true));
    EXPECT_EQ(items[6].checked, std::optional<bool>(false));
    EXPECT_TRUE(items[5].enabled && items[6].enabled);
    // Over a label and the track list as well; the address entry keeps its own menu.
    EXPECT_EQ(menuOf(window::player, control::titleLabel, -1).size(), items.size());
    EXPECT_EQ(menuOf(window::player, control::trackList, -1).size(), items.size());
}

TEST_F(KeptTest, TheStationPlayingNowGoesIntoTheFileOnceUnderItsAddress) {
    // A playlist address plays its entry; the listener keeps the address they chose.
    server.addResponse("/list.m3u", "audio/x-mpegurl", server.url("/live") + "\n");
    start();
    playAddress(server.url("/list.m3u"));
    server.setTitle("/live", "Artist - Song");
    EXPECT_TRUE(menuOf(window::player, -1, -1)[0].enabled);
    choose(0);
    choose(0); // again: the address is there already
    EXPECT_EQ(readFile(myStationsFile()), "#EXTM3U\n#EXTINF:-1," + server.url("/list.m3u") + "\n" +
                                              server.url("/list.m3u") + "\n");
}

TEST_F(KeptTest, AHandWrittenListIsShownInOrderAndARowClickPlaysIt) {
    const char* paths[] = {"/a", "/b", "/c", "/d", "/e"};
    std::string m3u = "#EXTM3U\r\n";
    std::vector<std::string> names, addresses;
    for (const char* path : paths) {
        server.addStream(path);
        names.push_back(std::string("Станция ") + (path + 1));
        addresses.push_back(server.url(path));
        m3u += "#EXTINF:-1," + names.back() + "\r\n" + addresses.back() + "\r\n";
    }
    // What the players never open is kept in the file but not listed.
    m3u += "#EXTINF:-1,Local\r\nfile:///etc/passwd\r\n/dev/zero\r\n";
    std::filesystem::create_directories(folder.file("XDG_DATA_HOME/radioplayers"));
    writeFile(myStationsFile(), m3u);
    start();
    choose(1);
    ASSERT_TRUE(toolkit::isWindowOpen(window::myStations));
    EXPECT_EQ(rows(control::myStationsList, 0), names);
    EXPECT_EQ(rows(control::myStationsList, 1), addresses);
    toolkit::clickListEntry(control::myStationsList, 2);
    ASSERT_TRUE(turnUntil([&] { return playing() && server.requestCount("/c") == 1; }));
    EXPECT_EQ(toolkit::text(control::captionLabel), "Станция c");
    EXPECT_EQ(toolkit::text(control::addressEntry), server.url("/c"));
    EXPECT_EQ(server.requestCount("/c"), 1);
}

TEST_F(KeptTest, DeleteAndTheRowMenuRewriteTheFile) {
    std::filesystem::create_directories(folder.file("XDG_DATA_HOME/radioplayers"));
    writeFile(myStationsFile(), "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1:9/1\n#EXTINF:-1,Two\n"
                                "http://127.0.0.1:9/2\n#EXTINF:-1,Three\nhttp://127.0.0.1:9/3\n");
    start();
    choose(1);
    // The row menu of "Three": up, which makes it the second.
    const auto offered = menuOf(window::myStations, control::myStationsList, 1, 2);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[0].text, "Удалить");
    EXPECT_EQ(offered[1].text, "Вверх");
    EXPECT_EQ(offered[2].text, "Вниз");
    EXPECT_FALSE(offered[2].enabled); // the last row goes no further down
    EXPECT_EQ(readFile(myStationsFile()),
              "#EXTM3U\n#EXTINF:-1,One\nhttp://127.0.0.1:9/1\n#EXTINF:-1,Three\n"
              "http://127.0.0.1:9/3\n#EXTINF:-1,Two\nhttp://127.0.0.1:9/2\n");
    // Delete removes the selected row, "One".
    toolkit::replaceMenu([](int, const auto&) { return -1; });
    toolkit::rightClickControl(window::myStations, control::myStationsList, 0);
    runTurn(10);
    toolkit::pressKey(control::myStationsList, keyDelete);
    turnUntil([&] { return toolkit::rowCount(control::myStationsList) == 2; }, 3000);
    EXPECT_EQ(readFile(myStationsFile()), "#EXTM3U\n#EXTINF:-1,Three\nhttp://127.0.0.1:9/3\n"
                                          "#EXTINF:-1,Two\nhttp://127.0.0.1:9/2\n");
    EXPECT_EQ(rows(control::myStationsList, 0), (std::vector<std::string>{"Three", "Two"}));
}

TEST_F(KeptTest, AnEmptyListSaysHowToAdd) {
    start();
    choose(1);
    EXPECT_EQ(toolkit::rowCount(control::myStationsList), 0);
    EXPECT_NE(toolkit::text(control::myStationsStatus).find("«В мои станции»"), std::string::npos);
}

TEST_F(KeptTest, EachTitleHeardGoesIntoTheHistoryOnceInOrderAcrossARestart) {
    start();
    playAddress(server.url("/live"));
    const auto heard = [&](const std::string& title) {
        server.setTitle("/live", title);
        return turnUntil([&] { return readFile(historyFile()).find(title) != std::string::npos; });
    };
    ASSERT_TRUE(heard("First - One"));
    ASSERT_TRUE(heard("Second - Two"));
    // A restart on the same station, which announces its title again.
    audio::freeStream(state().currentStream);
    start();
    playAddress(server.url("/live"));
    ASSERT_TRUE(heard("Third - Three"));
    choose(2);
    ASSERT_TRUE(toolkit::isWindowOpen(window::history));
    EXPECT_EQ(rows(control::historyList, 1),
              (std::vector<std::string>{"Third - Three", "Second - Two", "First - One"}));
    EXPECT_EQ(rows(control::historyList, 2), std::vector<std::string>(3, server.url("/live")));
    // A click copies its title; "Очистить" empties the history.
    toolkit::clickListEntry(control::historyList, 1);
    EXPECT_TRUE(turnUntil([] { return toolkit::clipboardText() == "Second - Two"; }, 3000))
        << toolkit::clipboardText();
    const auto offered = menuOf(window::history, control::historyList, 0, 0);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].text, "Очистить");
    EXPECT_EQ(toolkit::rowCount(control::historyList), 0);
    EXPECT_EQ(readFile(historyFile()), "");
}

TEST_F(KeptTest, CopyTitleCopiesTheWholeTitleAnnounced) {
    const std::string title = "An artist with a long name - and a song title past forty letters";
    start();
    playAddress(server.url("/live"));
    server.setTitle("/live", title);
    ASSERT_TRUE(turnUntil([&] { return state().lastHeard.title == title; }));
    choose(3);
    EXPECT_EQ(toolkit::clipboardText(), title);
}

TEST_F(KeptTest, TheCheckItemPlaysTheLastStationAtTheNextStart) {
    start();
    playAddress(server.url("/other"));
    choose(4);
    EXPECT_EQ(menuOf(window::player, -1, -1)[4].checked, std::optional<bool>(true));
    audio::freeStream(state().currentStream);
    start();
    ASSERT_TRUE(turnUntil([&] { return playing() && server.requestCount("/other") == 2; }));
    EXPECT_EQ(toolkit::text(control::addressEntry), server.url("/other"));
    // Off again: the next start plays nothing.
    choose(4);
    audio::freeStream(state().currentStream);
    start();
    for (int i = 0; i < 50; ++i)
        runTurn(10);
    EXPECT_FALSE(playing());
    EXPECT_EQ(server.requestCount("/other"), 2);
}

// "Уведомления" and "Свернуть в трей" are kept in the player's own settings file; without a tray
// (none here) minimising the window leaves it minimised, in the taskbar.
TEST_F(KeptTest, TheNoticeAndTrayItemsAreKeptAndMinimisingWithoutATrayStaysMinimising) {
    const std::string conf = folder.file("XDG_CONFIG_HOME/radioplayers/streamplayer.conf");
    start();
    choose(5);
    choose(6);
    EXPECT_NE(readFile(conf).find("notifications = 0"), std::string::npos) << readFile(conf);
    EXPECT_NE(readFile(conf).find("minimise to tray = 1"), std::string::npos) << readFile(conf);
    start(); // read again at the next start
    const auto items = menuOf(window::player, -1, -1);
    ASSERT_GT(items.size(), 6u);
    EXPECT_EQ(items[5].checked, std::optional<bool>(false));
    EXPECT_EQ(items[6].checked, std::optional<bool>(true));
    toolkit::minimiseWindow(window::player);
    turnUntil([] { return false; }, 200);
    EXPECT_TRUE(toolkit::isWindowVisible(window::player));
    EXPECT_TRUE(toolkit::isWindowMinimised(window::player));
}

} // namespace
} // namespace streamplayer::testing
