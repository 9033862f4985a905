/*
 * Shows the heard titles as rows of three columns and acts on clicks and the menu. Opening,
 * refreshing and clearing all go through showHistory, which reads the store anew and keeps a copy
 * of what it showed in the shared state, where the click handler finds it.
 */
#include "history_window.h"

#include "controls.h"
#include "list_look.h"
#include "state.h"

#include "store/history.h"
#include "toolkit/toolkit.h"

#include <array>

namespace webplayer {
namespace {

constexpr std::array<ListColumn, 3> columns{{{"Время", 110}, {"Название", 170}, {"Станция", 98}}};
constexpr ListLook look{window::history, "История", control::historyList, control::historyNote,
                        columns};

void showHistory() {
    std::vector<store::HeardTitle> heard = store::History().newestFirst();
    std::vector<std::string> rows;
    for (const store::HeardTitle& h : heard)
        rows.push_back(h.time + "\n" + h.title + "\n" + h.station);
    // Kept in row order, so that a row number indexes it directly; moved only after the loop above
    // has read it.
    state().historyShown = std::move(heard);
    showListRows(look, rows,
                 rows.empty() ? "Пусто: здесь будут названия, которые объявят станции" : "");
}

void clearHistory() {
    if (!store::History().clear())
        toolkit::messageBox("", "История не очищена: нет доступа к файлу",
                            toolkit::MessageIcon::stop);
    // Redrawn whether or not the clearing worked, so the window shows what the store holds.
    showHistory();
}

struct MenuItem {
    const char* text;
    void (*choose)();
};
// In menu order.
constexpr std::array<MenuItem, 1> menu{{{"Очистить", clearHistory}}};

} // namespace

void openHistoryWindow() {
    // showListRows refills an open window in place, so closing it first is what makes it open
    // anew.
    toolkit::closeWindow(window::history);
    showHistory();
}

void refreshHistoryWindow() {
    if (toolkit::isWindowOpen(window::history)) showHistory();
}

void historyListEvent(int type) {
    if (type != toolkit::eventType::click) return;
    const int row = toolkit::selectedRow(control::historyList);
    const auto& shown = state().historyShown;
    // A negative row, or one past the titles last shown, copies nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) return;
    toolkit::setClipboardText(shown[static_cast<std::size_t>(row)].title);
}

void historyMenu() {
    std::vector<toolkit::MenuItem> items;
    for (const MenuItem& item : menu)
        items.push_back({item.text, true, std::nullopt});
    const int chosen = toolkit::popupMenu(window::history, items);
    // The popup's items are built from this table in order, so the chosen index fits both; an
    // index outside it runs nothing.
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < menu.size()) menu[chosen].choose();
}

} // namespace webplayer
