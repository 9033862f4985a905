#include "player_menu.h"

#include "sleep_timer.h"

#include <functional>
#include <optional>
#include <string>

namespace player {
namespace {

struct Row {
    std::string text; // UTF-8; "" for a separator line
    std::function<bool()> enabled;
    std::function<bool()> checked; // empty: no check item
    std::function<void()> chosen;
};

bool always() {
    return true;
}

Row actionRow(const char* text, const ActionItem& item) {
    return {text, item.can, {}, item.choose};
}

Row openRow(const char* text, void (*open)()) {
    return {text, always, {}, open};
}

Row checkRow(const char* text, const CheckItem& item) {
    return {text, always, item.on, [item] { item.set(!item.on()); }};
}

Row switchRow(const char* text, const SwitchItem& item) {
    return {text, item.can, item.on, item.choose};
}

// A line that cannot be chosen: a separator or a heading.
Row inertRow(const char* text) {
    return {text, [] { return false; }, {}, [] {}};
}

Row sleepTimerRow(const PlayerMenu& menu, int minutes) {
    return {minutes == 0 ? "Нет" : std::to_string(minutes) + " минут", always,
            [&menu, minutes] { return menu.sleepTimerMinutes() == minutes; },
            [&menu, minutes] { menu.setSleepTimer(minutes); }};
}

// The sleep timer's choices are check items under a heading of their own.
std::vector<Row> rowsOf(const PlayerMenu& menu) {
    std::vector<Row> rows{
        actionRow("В мои станции", menu.addToMyStations),
        openRow("Мои станции…", menu.openMyStations),
        openRow("История…", menu.openHistory),
        actionRow("Копировать название", menu.copyTitle),
        checkRow("Включать последнюю станцию при запуске", menu.lastStationAtStart),
        checkRow("Уведомления", menu.titleNotices),
        checkRow("Свернуть в трей", menu.minimiseToTray),
        switchRow("Запись", menu.recording),
        switchRow("Делить по названиям", menu.splitAtTitles),
        inertRow(""),
        inertRow("Выключить через"),
    };
    for (const int minutes : sleepTimerChoices)
        rows.push_back(sleepTimerRow(menu, minutes));
    rows.push_back(sleepTimerRow(menu, 0));
    return rows;
}

} // namespace

std::vector<toolkit::MenuItem> playerMenuItems(const PlayerMenu& menu) {
    std::vector<toolkit::MenuItem> items;
    for (const Row& row : rowsOf(menu)) {
        toolkit::MenuItem item{row.text, row.enabled(), std::nullopt};
        if (row.checked) item.checked = row.checked();
        items.push_back(std::move(item));
    }
    return items;
}

void choosePlayerMenuItem(const PlayerMenu& menu, int index) {
    const std::vector<Row> rows = rowsOf(menu);
    if (index < 0 || index >= int(rows.size())) return;
    const Row& row = rows[std::size_t(index)];
    if (row.enabled()) row.chosen();
}

} // namespace player
