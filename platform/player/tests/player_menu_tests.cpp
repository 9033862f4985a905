// The player window's menu as both players show it: its rows in their order, each enabled and
// checked as the program's hooks say, and a choice carried out only on an enabled row.
#include "player/player_menu.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// What the fake program's hooks see and do; one instance, reset by each test.
struct Program {
    bool stationPlays = false, hasTitle = false, canRecord = false, canSplit = true;
    bool atStart = false, notices = true, toTray = false, recording = false, split = true;
    int sleepMinutes = 0;
    std::vector<std::string> done;
};
Program program;

player::PlayerMenu fakeMenu() {
    return {
        .addToMyStations = {[] { return program.stationPlays; },
                            [] { program.done.push_back("add"); }},
        .openMyStations = [] { program.done.push_back("my stations"); },
        .openHistory = [] { program.done.push_back("history"); },
        .copyTitle = {[] { return program.hasTitle; }, [] { program.done.push_back("copy"); }},
        .lastStationAtStart = {[] { return program.atStart; },
                               [](bool on) { program.atStart = on; }},
        .titleNotices = {[] { return program.notices; }, [](bool on) { program.notices = on; }},
        .minimiseToTray = {[] { return program.toTray; }, [](bool on) { program.toTray = on; }},
        .recording = {[] { return program.canRecord; }, [] { return program.recording; },
                      [] { program.recording = !program.recording; }},
        .splitAtTitles = {[] { return program.canSplit; }, [] { return program.split; },
                          [] { program.split = !program.split; }},
        .sleepTimerMinutes = [] { return program.sleepMinutes; },
        .setSleepTimer = [](int minutes) { program.sleepMinutes = minutes; },
    };
}

class PlayerMenuTest : public ::testing::Test {
  protected:
    void SetUp() override { program = {}; }
    const player::PlayerMenu menu = fakeMenu();
};

TEST_F(PlayerMenuTest, TheRowsComeInTheirOrderWithTheirTexts) {
    const std::vector<std::string> texts = {"В мои станции",
                                            "Мои станции…",
                                            "История…",
                                            "Копировать название",
                                            "Включать последнюю станцию при запуске",
                                            "Уведомления",
                                            "Свернуть в трей",
                                            "Запись",
                                            "Делить по названиям",
                                            "",
                                            "Выключить через",
                                            "15 минут",
                                            "30 минут",
                                            "60 минут",
                                            "90 минут",
                                            "Нет"};
    std::vector<std::string> shown;
    for (const auto& item : player::playerMenuItems(menu))
        shown.push_back(item.text);
    EXPECT_EQ(shown, texts);
}

TEST_F(PlayerMenuTest, EnabledAndCheckedFollowTheProgram) {
    program.stationPlays = program.canRecord = program.recording = true;
    program.sleepMinutes = 30;
    const auto items = player::playerMenuItems(menu);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_TRUE(items[0].enabled);     // a station plays
    EXPECT_FALSE(items[3].enabled);    // no title
    EXPECT_FALSE(items[0].checked);    // no check item
    EXPECT_EQ(items[5].checked, true); // notices on
    EXPECT_EQ(items[6].checked, false);
    EXPECT_EQ(items[7].checked, true); // recording
    EXPECT_FALSE(items[9].enabled);    // the separator and the heading cannot be chosen
    EXPECT_FALSE(items[10].enabled);
    EXPECT_EQ(items[12].checked, true); // 30 minutes run
    EXPECT_EQ(items[11].checked, false);
    EXPECT_EQ(items[15].checked, false); // "Нет" only when none runs
}

TEST_F(PlayerMenuTest, AChoiceIsCarriedOutOnlyOnAnEnabledRow) {
    const struct {
        int index;
        std::vector<std::string> done;
    } cases[] = {
        {0, {}}, // nothing plays: "В мои станции" is disabled
        {1, {"my stations"}},
        {2, {"history"}},
        {3, {}}, // no title
        {9, {}},
        {10, {}},
        {-1, {}}, // the menu closed without a choice
        {16, {}},
        {INT_MAX, {}},
        {INT_MIN, {}},
    };
    for (const auto& c : cases) {
        program.done.clear();
        player::choosePlayerMenuItem(menu, c.index);
        EXPECT_EQ(program.done, c.done) << c.index;
    }
}

TEST_F(PlayerMenuTest, CheckItemsSwitchAndTheSleepTimerTakesItsChoice) {
    player::choosePlayerMenuItem(menu, 4);
    player::choosePlayerMenuItem(menu, 5);
    EXPECT_TRUE(program.atStart);
    EXPECT_FALSE(program.notices);
    player::choosePlayerMenuItem(menu, 7); // nothing to record: unchanged
    EXPECT_FALSE(program.recording);
    player::choosePlayerMenuItem(menu, 8);
    EXPECT_FALSE(program.split);
    player::choosePlayerMenuItem(menu, 14);
    EXPECT_EQ(program.sleepMinutes, 90);
    player::choosePlayerMenuItem(menu, 15);
    EXPECT_EQ(program.sleepMinutes, 0);
}

} // namespace
