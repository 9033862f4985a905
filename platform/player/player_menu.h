#pragma once
// The player window's menu, the same in both players: what the listener keeps and does beyond
// the window's own controls. Its rows, their texts and their order (which tools may choose the
// items by; new items go at the end) are here; each program gives what its rows do.
#include "toolkit/toolkit.h"

#include <vector>

namespace player {

// A check item: whether it is on, and what turns it on or off.
struct CheckItem {
    bool (*on)();
    void (*set)(bool on);
};

// A row that is chosen when it can be.
struct ActionItem {
    bool (*can)();
    void (*choose)();
};

// A check item that may be switched only when it can be.
struct SwitchItem {
    bool (*can)();
    bool (*on)();
    void (*choose)();
};

struct PlayerMenu {
    ActionItem addToMyStations; // "В мои станции": the station playing now
    void (*openMyStations)();   // "Мои станции…"
    void (*openHistory)();      // "История…"
    ActionItem copyTitle;       // "Копировать название": the title announced now
    CheckItem lastStationAtStart;
    CheckItem titleNotices;
    CheckItem minimiseToTray;
    SwitchItem recording;     // "Запись"
    SwitchItem splitAtTitles; // "Делить по названиям"
    // "Выключить через": the minutes that run (0: none) and the choice of new ones.
    int (*sleepTimerMinutes)();
    void (*setSleepTimer)(int minutes);
};

// The items as the menu would show them now: texts, enabled, checked, in their order.
std::vector<toolkit::MenuItem> playerMenuItems(const PlayerMenu& menu);
// Carries out item `index` (as chosen from playerMenuItems()) when it is enabled.
void choosePlayerMenuItem(const PlayerMenu& menu, int index);

} // namespace player
