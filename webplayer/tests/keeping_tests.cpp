// What a listener keeps: the player window's context menu, the my-stations list and its window,
// the titles heard and their window, and the station played last, in the program's own process
// against stations on this machine.
#include "controls.h"
#include "page.h"
#include "support.h"

#include "store/history.h"
#include "store/my_stations.h"
#include "support/stream_server.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

namespace webplayer {
namespace {

using testing::readFile;
using testing::serveUntil;
using testing::writeFile;

// A zero handle means the player view plays nothing, so the tests wait for it to turn non-zero
// after a play and back to zero after a stop.
audio::Handle playerStream() {
    return webview::playingStream(control::playerView);
}

// A station on a fixed port (a station link's); another suite may hold the port for a moment.
std::unique_ptr<radiotest::StreamServer> stationOnPort(std::uint16_t port) {
    // Filled by the attempt that succeeds. It is still null when ten seconds pass without one, so
    // the caller must check it before use.
    std::unique_ptr<radiotest::StreamServer> server;
    serveUntil(
        [&] {
            try {
                // A runtime_error from the constructor counts as a port still held: the pointer
                // stays null and the next turn tries again. Any other exception leaves the
                // function.
                server = std::make_unique<radiotest::StreamServer>(port);
            } catch (const std::runtime_error&) {
            }
            return server != nullptr;
        },
        10000);
    return server;
}

// One entry of an M3U list as a listener writes it.
std::string entry(const std::string& name, const std::string& address) {
    // Both lines end with a newline, so entries can be joined with + into a list: entry("Five", a)
    // gives the line "#EXTINF:-1,Five" and then the line a. The -1 is how extended M3U marks a
    // length that is not known, as a live stream's is.
    return "#EXTINF:-1," + name + "\n" + address + "\n";
}

class KeepingTest : public testing::ProgramTest {
  protected:
    void TearDown() override {
        toolkit::replaceMenu({});
        ProgramTest::TearDown();
    }

    // The program ends and starts again, as a listener closes it and opens it later.
    void restart() {
        // The base class is named outright so that only the program ends and starts; the fixture
        // object stays the same. Tests rely on the listener's files living through this: settings
        // written before it are what the new start reads.
        ProgramTest::TearDown();
        ProgramTest::SetUp();
    }

    // The context menu that `ask` asks for over the window; the item with text `choose` is
    // chosen, when given. The items as the menu showed them.
    std::vector<toolkit::MenuItem> answerMenu(int window, const std::string& choose,
                                              const std::function<void()>& ask) {
        // Empty until the menu has been asked for, which tells a menu that never came from one
        // that came without items.
        std::optional<std::vector<toolkit::MenuItem>> shown;
        toolkit::replaceMenu([&](int w, const std::vector<toolkit::MenuItem>& items) {
            EXPECT_EQ(w, window);
            shown = items;
            // The text must match in full, since "Мои станции…" and "В мои станции" are different
            // items. Whether the item is enabled is not looked at, so a test may choose one that
            // is off and see what comes of it.
            for (std::size_t i = 0; i < items.size(); ++i)
                if (!choose.empty() && items[i].text == choose) return static_cast<int>(i);
            // With no item asked for, -1 merely closes the menu. An item asked for and not found
            // fails the test here, with its name.
            EXPECT_TRUE(choose.empty()) << "no item " << choose;
            return -1;
        });
        ask();
        EXPECT_TRUE(serveUntil([&] { return shown.has_value(); }, 5000)) << "no menu";
        testing::serve(100); // what the item does, to its end
        toolkit::replaceMenu({});
        return shown.value_or(std::vector<toolkit::MenuItem>{});
    }
    // The right button on the control (-1: the window's own area; `row` of a list).
    std::vector<toolkit::MenuItem> menu(int window, int control, const std::string& choose = "",
                                        int row = -1) {
        return answerMenu(window, choose,
                          [&] { toolkit::rightClickControl(window, control, row); });
    }
    // The items are dropped, but an item missing from the menu still fails the test inside
    // answerMenu.
    void choose(const std::string& item) { menu(window::player, -1, item); }

    // Plays a typed address as "Загрузить" does, until the player view plays it.
    void play(const std::string& entryText) {
        // The text is used as given, without a quote or spaces added, so a test decides exactly
        // what the entry holds. A failed ASSERT below leaves only this helper; the calling test
        // goes on.
        toolkit::setText(control::addressEntry, entryText);
        click(control::load);
        ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000))
            << webview::playerStatus(control::playerView);
    }

    // A left click on a row, and the loop's handling of what it raises.
    void clickRow(int list, int row) {
        toolkit::clickListEntry(list, row);
        testing::serve(300);
    }

    std::vector<store::Station> listed() {
        // Reads the file anew at each call, through the store's own parser, so it shows what is on
        // disk and not what a window holds. Entries that the parser does not take for stations,
        // such as a file: address, are not among them.
        return store::listedStations(readFile(listener.myStationsFile()));
    }
    void writeMyStations(const std::string& m3u) {
        // The folder comes first, because a test may write the list before anything has been kept
        // there.
        testing::makeFolder(std::filesystem::path(listener.myStationsFile()).parent_path());
        writeFile(listener.myStationsFile(), m3u);
    }
    // The rows of a list with columns, each its cells joined by " | ".
    std::vector<std::string> rows(int list, int columns) {
        std::vector<std::string> out;
        // Counting starts at 0, which leaves out the column titles: cellText gives those for row
        // -1.
        for (int row = 0; row < toolkit::rowCount(list); ++row) {
            std::string cells;
            for (int column = 0; column < columns; ++column)
                cells += (column ? " | " : "") + toolkit::cellText(list, row, column);
            out.push_back(cells);
        }
        return out;
    }
};

// `checked` has three states: no check mark at all, off and on. Comparing the optionals keeps an
// item without a mark apart from one whose mark is off.
bool same(const toolkit::MenuItem& a, const toolkit::MenuItem& b) {
    return a.text == b.text && a.enabled == b.enabled && a.checked == b.checked;
}

std::string describe(const std::vector<toolkit::MenuItem>& items) {
    // For failure messages and for comparing two menus as text. An item that is on and ticked
    // reads "Уведомления [x]; ", one that is off and unticked "Запись (off) [ ]; ".
    std::string out;
    for (const auto& item : items)
        out += item.text + (item.enabled ? "" : " (off)") +
               (item.checked ? (*item.checked ? " [x]" : " [ ]") : "") + "; ";
    return out;
}

TEST_F(KeepingTest, TheMenuShowsItsItemsInOrderAndOffersWhatCanBeDoneNow) {
    radiotest::StreamServer station;
    radiotest::StreamOptions titled;
    titled.title = "Кино - Группа крови";
    station.addStream("/live", titled);
    // The cases build on each other within one run of the program: the stream begun in the second
    // still plays in the third and fourth, and an item ticked in one stays ticked in the next.
    const struct {
        const char* when;
        bool playing;
        bool checked;
        bool notices = true, tray = false; // notices on until turned off, the tray off
    } cases[] = {{"nothing plays", false, false},
                 {"a station with a title plays", true, false},
                 {"the check item was chosen", true, true},
                 {"notices off, minimising into the tray", true, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // True only in the second case; later ones find the stream already playing.
        if (c.playing && !playerStream()) {
            play(station.url("/live"));
            // The stream can play before its title has arrived, and "Копировать название" is
            // expected to be on, so the title has to show first.
            ASSERT_TRUE(serveUntil(
                [] {
                    return webview::playerStatus(control::playerView).find("Кино") !=
                           std::string::npos;
                },
                10000));
        }
        // Choosing the item flips it. The fourth case also expects it ticked, but the third has
        // done that already, and a second choice would untick it.
        if (c.checked && !c.tray) choose("Включать последнюю станцию при запуске");
        if (!c.notices) choose("Уведомления");
        if (c.tray) choose("Свернуть в трей");
        // Each row gives text, enabled and checked. Three items depend on a station playing: "В
        // мои станции", "Копировать название" and "Запись".
        const std::vector<toolkit::MenuItem> expected{
            {"В мои станции", c.playing, std::nullopt},
            {"Мои станции…", true, std::nullopt},
            {"История…", true, std::nullopt},
            {"Копировать название", c.playing, std::nullopt},
            {"Включать последнюю станцию при запуске", true, c.checked},
            {"Уведомления", true, c.notices},
            {"Свернуть в трей", true, c.tray},
            {"Запись", c.playing, false},
            {"Делить по названиям", true, true},
            {"", false, std::nullopt},
            {"Выключить через", false, std::nullopt},
            {"15 минут", true, false},
            {"30 минут", true, false},
            {"60 минут", true, false},
            {"90 минут", true, false},
            {"Нет", true, true},
        };
        // Looks without choosing, so the menu changes nothing for the next case. Passing both ends
        // to std::equal makes a missing or extra item count as a difference too.
        const auto shown = menu(window::player, -1);
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), expected.begin(), expected.end(), same))
            << describe(shown);
    }
    // Over a station link it is the same menu.
    EXPECT_EQ(describe(menu(window::player, control::kissFm)), describe(menu(window::player, -1)));
    // By now each of the three switches has been chosen once: two began off and are stored as 1,
    // while the notices began on and are stored as 0.
    for (const char* kept :
         {"playLastStationAtStart = 1", "notifications = 0", "minimiseToTray = 1"})
        EXPECT_NE(readFile(listener.settingsFile()).find(kept), std::string::npos)
            << kept << "\n"
            << readFile(listener.settingsFile());
}

// Without a tray (none here) "Свернуть в трей" changes nothing: a minimised window stays
// minimised, in the taskbar.
TEST_F(KeepingTest, MinimisingWithoutATrayStaysMinimising) {
    choose("Свернуть в трей");
    toolkit::minimiseWindow(window::player);
    testing::serve(200);
    // Both must hold: a window put away into a tray would be hidden, while a minimised one still
    // counts as visible.
    EXPECT_TRUE(toolkit::isWindowVisible(window::player));
    EXPECT_TRUE(toolkit::isWindowMinimised(window::player));
}

TEST_F(KeepingTest, CopyTitlePutsTheAnnouncedTitleOnTheClipboard) {
    radiotest::StreamServer station;
    radiotest::StreamOptions titled;
    titled.title = "Sigur Rós - Hoppípolla 日本";
    station.addStream("/live", titled);
    play(station.url("/live"));
    // The stream's start is not enough: the title comes separately, and until it is there nothing
    // can be copied.
    ASSERT_TRUE(serveUntil(
        [] {
            return webview::playerStatus(control::playerView).find("Hoppípolla") !=
                   std::string::npos;
        },
        10000));
    // A known text goes in first, so the check below cannot pass on something the clipboard held
    // already.
    toolkit::setClipboardText("before");
    choose("Копировать название");
    EXPECT_EQ(toolkit::clipboardText(), "Sigur Rós - Hoppípolla 日本");
}

TEST_F(KeepingTest, InMyStationsAddsTheStationThatPlaysOnce) {
    const auto mixFm = stationOnPort(8128); // MixFm, link 41: http://127.0.0.1:8128/
    ASSERT_TRUE(mixFm) << "port 8128 stayed busy";
    mixFm->addStream("/");
    radiotest::StreamServer typed;
    typed.addStream("/live");
    typed.addStream("/asx.asx");
    // `added` is the name and address the file must gain. A typed address has no name, so it
    // stands for both. In the last case the leading spaces and all from the quote on are dropped
    // and "&amp;" is read as "&", so uid=5&amp;bit=128 is kept as uid=5&bit=128.
    const struct {
        const char* what;
        std::function<void()> play;
        store::Station added;
    } cases[] = {
        {"a station link: its name",
         [&] {
             click(control::mixFm);
             ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));
         },
         {"MixFm", "http://127.0.0.1:8128/"}},
        {"a typed address without its quote: the address",
         [&] { play("   " + typed.url("/live")); },
         {typed.url("/live"), typed.url("/live")}},
        {"a typed address as the page's parser reads it",
         [&] { play("  " + typed.url("/asx.asx?uid=5&amp;bit=128") + "\" "); },
         {typed.url("/asx.asx?uid=5&bit=128"), typed.url("/asx.asx?uid=5&bit=128")}},
    };
    // Grows by one in each case, so the comparison also shows that a new station goes to the end
    // and the earlier ones keep their places.
    std::vector<store::Station> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.play();
        choose("В мои станции");
        expected.push_back(c.added);
        EXPECT_EQ(listed(), expected);
        // Once: the same station again adds nothing and moves nothing.
        const std::string file = readFile(listener.myStationsFile());
        choose("В мои станции");
        // The whole text is compared, which would also show a changed order or a rewritten line.
        EXPECT_EQ(readFile(listener.myStationsFile()), file);
    }
    // Nothing plays: nothing to add.
    click(control::stop);
    // The stream must have ended before the menu is looked at, as the first item depends on it.
    ASSERT_TRUE(serveUntil([] { return playerStream() == 0; }, 10000));
    EXPECT_FALSE(menu(window::player, -1)[0].enabled);
}

TEST_F(KeepingTest, MyStationsListsTheFileAndPlaysRemovesAndMovesItsRows) {
    radiotest::StreamServer station;
    for (const char* path : {"/one", "/two", "/three", "/four", "/five"})
        station.addStream(path);
    // Six entries of which five are stations: the local file is no network address, and "/four"
    // has an address line without a name line before it.
    writeMyStations("#EXTM3U\n# a comment another player keeps\n" +
                    entry("Радио Один", station.url("/one")) + entry("Two", station.url("/two")) +
                    entry("Local file", "file:///etc/passwd") +
                    entry("Τρία 日本", station.url("/three")) + station.url("/four") + "\n" +
                    entry("Five", station.url("/five")));
    choose("Мои станции…");
    ASSERT_TRUE(toolkit::isWindowOpen(window::myStations));
    EXPECT_EQ(toolkit::cellText(control::myStationsList, -1, 0), "Название");
    EXPECT_EQ(toolkit::cellText(control::myStationsList, -1, 1), "Адрес");
    // The local file has no row, and the station without a name shows its address in both columns.
    const std::vector<std::string> five{
        "Радио Один | " + station.url("/one"), "Two | " + station.url("/two"),
        "Τρία 日本 | " + station.url("/three"), station.url("/four") + " | " + station.url("/four"),
        "Five | " + station.url("/five")};
    EXPECT_EQ(rows(control::myStationsList, 2), five);

    // A click plays the row as "Загрузить" of its address does.
    clickRow(control::myStationsList, 2);
    // The closing quote is part of what the entry holds after a click, so the bare address would
    // not compare equal.
    EXPECT_EQ(toolkit::text(control::addressEntry), station.url("/three") + "\"");
    ASSERT_TRUE(serveUntil(
        [&] { return playerStream() != 0 && station.requestCount("/three") > 0; }, 20000))
        << webview::playerStatus(control::playerView);

    // Another player adds a station meanwhile; the next change keeps it.
    writeFile(listener.myStationsFile(),
              readFile(listener.myStationsFile()) + entry("Six", station.url("/six")));
    // Row 1 is "Two". The click selects it, so that Delete has a row to act on, and the window's
    // rows date from before "Six" was added to the file.
    toolkit::clickListEntry(control::myStationsList, 1);
    testing::serve(200);
    toolkit::pressKey(control::myStationsList, Qt::Key_Delete);
    // With "Six" the file lists six stations, so five remain only if the removal worked on the
    // file as it is now and not on the window's older rows.
    ASSERT_TRUE(serveUntil([&] { return listed().size() == 5; }, 5000));
    // Row 0 is "Радио Один" and the next station is "Τρία 日本". The local file stands between them
    // in the text but is no row, so one step down must pass over it.
    menu(window::myStations, control::myStationsList, "Вниз", 0);
    const std::vector<store::Station> after{{"Τρία 日本", station.url("/three")},
                                            {"Радио Один", station.url("/one")},
                                            {station.url("/four"), station.url("/four")},
                                            {"Five", station.url("/five")},
                                            {"Six", station.url("/six")}};
    EXPECT_EQ(listed(), after);
    EXPECT_EQ(rows(control::myStationsList, 2).size(), 5u);
    EXPECT_EQ(toolkit::cellText(control::myStationsList, 0, 0), "Τρία 日本");
    // What the list does not understand stays in the file.
    EXPECT_NE(readFile(listener.myStationsFile()).find("file:///etc/passwd"), std::string::npos);

    // The row menu: "Удалить", "Вверх", "Вниз"; the first row cannot go up.
    const auto items = menu(window::myStations, control::myStationsList, "Удалить", 4);
    // The items are those shown before the removal took place: row 4 was then the last of five, so
    // "Вниз" is off, and four stations are left afterwards. The indexes below need all three
    // items, hence ASSERT.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Удалить");
    EXPECT_EQ(items[1].text, "Вверх");
    EXPECT_EQ(items[2].text, "Вниз");
    EXPECT_FALSE(items[2].enabled) << "the last row went down";
    EXPECT_EQ(listed().size(), 4u);
    menu(window::myStations, control::myStationsList, "Вверх", 0); // nothing above it
    EXPECT_EQ(listed()[0].name, "Τρία 日本");
}

TEST_F(KeepingTest, MyStationsSaysWhyItShowsNoRowsAndWritesOverNothing) {
    radiotest::StreamServer station;
    station.addStream("/live");
    // `note` is only the beginning of the text expected under the empty list. `refusesAdd` marks
    // the case in which adding a station must fail and leave the file alone.
    const struct {
        const char* what;
        std::function<void(const std::string& file)> make;
        const char* note;
        bool refusesAdd;
    } cases[] = {
        {"no file", [](const std::string&) {}, "Пусто: правая кнопка мыши на окне плеера", false},
        {"only the header", [&](const std::string&) { writeMyStations("#EXTM3U\n"); },
         "Пусто: правая кнопка мыши на окне плеера", false},
        {"larger than 1 MB",
         [&](const std::string& file) {
             writeMyStations("#EXTM3U\n");
             // 2 << 20 is 2097152 bytes, twice the limit. The header stays in front and the added
             // part is filled with zero bytes.
             std::filesystem::resize_file(file, 2 << 20);
         },
         "Список не показан: файл больше 1 МБ", true},
    };
    // A station has to play throughout, or "В мои станции" would be off when the last case chooses
    // it.
    play(station.url("/live"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a file. Removing one that is not there is no error, so the
        // first turn passes too.
        std::filesystem::remove(listener.myStationsFile());
        c.make(listener.myStationsFile());
        const std::string before = readFile(listener.myStationsFile());
        choose("Мои станции…");
        EXPECT_EQ(toolkit::rowCount(control::myStationsList), 0);
        // rfind from position 0 finds the text only at the very start, so the note may say more
        // after it.
        EXPECT_EQ(toolkit::text(control::myStationsNote).rfind(c.note, 0), 0u)
            << toolkit::text(control::myStationsNote);
        EXPECT_TRUE(toolkit::textsCutOff(window::myStations).empty());
        // The first two cases have no refusal to look for: a missing or empty list can be added
        // to.
        if (!c.refusesAdd) continue;
        std::string said;
        // Catches the message instead of showing a box, which would wait for someone to close it.
        toolkit::replaceMessageBox([&](const std::string&, const std::string& text,
                                       toolkit::MessageIcon) { said = text; });
        choose("В мои станции");
        EXPECT_EQ(said, "Мои станции не изменены: файл больше 1 МБ");
        EXPECT_EQ(readFile(listener.myStationsFile()), before);
    }
}

TEST_F(KeepingTest, HistoryKeepsEachNewTitleOnceAndItsWindowCopiesAndClears) {
    radiotest::StreamServer station;
    radiotest::StreamOptions titled;
    titled.title = "First";
    station.addStream("/live", titled);
    // The station is in the list by name before it plays, so that its titles are kept under
    // "Станция Ω" and not under its address.
    writeMyStations(entry("Станция Ω", station.url("/live")));
    choose("Мои станции…");
    clickRow(control::myStationsList, 0);
    // Opens the history file afresh at each call, so a title counts only once it has been written
    // to disk.
    const auto heard = [&] {
        std::vector<std::string> titles;
        for (const auto& h : store::History(listener.historyFile()).newestFirst())
            titles.push_back(h.title + " @ " + h.station);
        return titles;
    };
    using Titles = std::vector<std::string>;
    ASSERT_TRUE(serveUntil([&] { return heard() == Titles{"First @ Станция Ω"}; }, 20000))
        << ::testing::PrintToString(heard());
    station.setTitle("/live", "Second");
    ASSERT_TRUE(serveUntil([&] { return heard().size() == 2; }, 10000));
    station.setTitle("/live", "Second"); // the same again
    station.setTitle("/live", "Third");
    // Waits for at least three, not exactly three: a "Second" kept twice would then show in the
    // comparison below instead of only as a timeout.
    ASSERT_TRUE(serveUntil([&] { return heard().size() >= 3; }, 10000));
    const Titles three{"Third @ Станция Ω", "Second @ Станция Ω", "First @ Станция Ω"};
    EXPECT_EQ(heard(), three);

    choose("История…");
    ASSERT_TRUE(toolkit::isWindowOpen(window::history));
    EXPECT_EQ(toolkit::cellText(control::historyList, -1, 0), "Время");
    EXPECT_EQ(toolkit::cellText(control::historyList, -1, 1), "Название");
    EXPECT_EQ(toolkit::cellText(control::historyList, -1, 2), "Станция");
    ASSERT_EQ(toolkit::rowCount(control::historyList), 3);
    EXPECT_EQ(toolkit::cellText(control::historyList, 0, 1), "Third");
    EXPECT_EQ(toolkit::cellText(control::historyList, 2, 2), "Станция Ω");
    // Ten characters of date, a space and eight of time make 19.
    EXPECT_EQ(toolkit::cellText(control::historyList, 0, 0).size(), 19u); // YYYY-MM-DD HH:MM:SS

    // The newest title is on top, so row 1 of Third, Second, First is "Second". Only the title is
    // copied, without its time or station.
    clickRow(control::historyList, 1);
    EXPECT_EQ(toolkit::clipboardText(), "Second");

    menu(window::history, control::historyList, "Очистить");
    // Read from the file again, so clearing must have reached the disk and not only the window.
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(toolkit::rowCount(control::historyList), 0);
    EXPECT_NE(toolkit::text(control::historyNote), "");
}

TEST_F(KeepingTest, TheCheckItemPlaysTheLastStationAtStart) {
    radiotest::StreamServer station;
    station.addStream("/live");
    writeMyStations(entry("Станция Ω", station.url("/live")));
    choose("Мои станции…");
    // Playing a station is what makes it the last one; nothing in this test writes its address
    // into the settings by hand.
    clickRow(control::myStationsList, 0);
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000));

    // Off: the start-up is as it always was.
    restart();
    const std::string defaultText = toolkit::text(control::addressEntry);
    EXPECT_NE(defaultText, station.url("/live") + "\"");
    choose("Включать последнюю станцию при запуске");

    // On: the last station plays at start, as "Загрузить" of its address.
    const int requests = station.requestCount("/live");
    restart();
    EXPECT_EQ(toolkit::text(control::addressEntry), station.url("/live") + "\"");
    EXPECT_TRUE(serveUntil(
        [&] { return playerStream() != 0 && station.requestCount("/live") > requests; }, 20000))
        << webview::playerStatus(control::playerView);
    EXPECT_NE(playerPage().find(station.url("/live")), std::string::npos);
    // Index 4 is the check item in the player's menu. An item without any check mark counts as off
    // here, and so fails.
    EXPECT_TRUE(menu(window::player, -1)[4].checked.value_or(false));
}

// The page the last run left plays again at start-up: it is the station playing now, by the
// name it was kept under.
TEST_F(KeepingTest, ThePageOfTheLastRunPlaysAsTheStationItWas) {
    radiotest::StreamServer station;
    station.addStream("/live");
    // The letters outside ASCII must come through both the settings and the page unchanged, or the
    // two would no longer name the same station.
    const std::string address = station.url("/live?日本");
    testing::makeFolder(std::filesystem::path(listener.settingsFile()).parent_path());
    // The settings do not turn on playing at start, so it is the page written below that starts
    // the stream.
    writeFile(listener.settingsFile(),
              "lastStationAddress = " + address + "\nlastStationName = Станция Ω\n");
    writeFile(programFolder() + "фаил.htm",
              webplayer::playerPage(fixedPageLines(), pageAddressLine(" " + address + "\" ")));
    restart();
    ASSERT_TRUE(serveUntil([] { return playerStream() != 0; }, 20000))
        << webview::playerStatus(control::playerView);
    choose("В мои станции");
    // The page carries only the address; the name can come only from the settings, where it stands
    // beside the same address.
    EXPECT_EQ(listed(), (std::vector<store::Station>{{"Станция Ω", address}}));
}

TEST_F(KeepingTest, AnAddressFromTheSettingsThatIsNoNetworkAddressNeverPlays) {
    const std::string settings = listener.settingsFile();
    testing::makeFolder(std::filesystem::path(settings).parent_path());
    const char* addresses[] = {"file:///etc/passwd",
                               "/dev/zero",
                               "http://",
                               "javascript:alert(1)",
                               "http://127.0.0.1:1/a\"onload=x",
                               "http://127.0.0.1/a b"};
    // Playing at start is turned on for each address, so the address alone is left as the reason
    // for nothing to play.
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        writeFile(settings, std::string("playLastStationAtStart = 1\nlastStationAddress = ") +
                                address + "\nlastStationName = x\n");
        // A marker in place of a page: starting a station writes a new page, so finding this text
        // untouched afterwards shows that none was started.
        testing::writeFile(programFolder() + "фаил.htm", "as the last run left it");
        restart();
        // Gives the event loop time for anything the start-up put off, so the checks below do not
        // look too early.
        testing::serve(300);
        EXPECT_EQ(playerPage(), "as the last run left it");
        EXPECT_EQ(toolkit::text(control::addressEntry).find("http://127.0.0.1:1"),
                  std::string::npos);
    }
}

} // namespace
} // namespace webplayer
