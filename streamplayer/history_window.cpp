/*
 * Shows the kept history as a list and answers clicks and the menu in it. Each refresh copies the
 * history into state().historyShown and fills the rows from that copy, so a row number is also an
 * index into it. Clearing goes through the history itself and then the same refresh.
 */
#include "history_window.h"

#include "controls.h"
#include "kept_list_window.h"
#include "state.h"

#include <array>

namespace streamplayer {
namespace {

constexpr std::array<KeptColumn, 3> columns{{{"Время", 118}, {"Название", 200}, {"Станция", 118}}};
constexpr KeptListWindow look{window::history,
                              control::historyHeader,
                              control::historyList,
                              control::historyStatus,
                              "История",
                              columns};

// Reads the copy the rows were made from, not the history, so the title copied is the one on the
// clicked row. No selected row, or one past the copy, leaves the clipboard alone.
void copyRowTitle() {
    const int row = toolkit::selectedRow(control::historyList);
    const auto& shown = state().historyShown;
    if (row < 0 || row >= int(shown.size())) return;
    toolkit::setClipboardText(shown[std::size_t(row)].title);
    toolkit::setText(control::historyStatus, "Название скопировано");
}

void showListMenu() {
    // The menu has one item, whose result is 0; any other result leaves the history as it is.
    if (toolkit::popupMenu(window::history,
                           {{"Очистить", !state().historyShown.empty(), std::nullopt}}) != 0)
        return;
    if (!state().history.clear())
        toolkit::messageBox("История", "История не очищена: ошибка записи",
                            toolkit::MessageIcon::stop);
    // Runs after a failed clear too, so the list shows what the history holds now.
    refreshHistoryWindow();
}

} // namespace

void openHistoryWindow() {
    openKeptListWindow(look);
    // Has to follow the opening: a refresh returns at once while the window is not open.
    refreshHistoryWindow();
}

void refreshHistoryWindow() {
    if (!toolkit::isWindowOpen(window::history)) return;
    auto& s = state();
    s.historyShown = s.history.newestFirst();
    toolkit::listClear(control::historyList);
    // The newlines part the cells, which must keep the order of the columns: time, title, station.
    for (const store::HeardTitle& heard : s.historyShown)
        toolkit::addRow(control::historyList,
                        heard.time + "\n" + heard.title + "\n" + heard.station);
    toolkit::setText(control::historyStatus,
                     s.historyShown.empty() ? "Пусто: здесь будут названия услышанного" : "");
}

bool historyEvent(const toolkit::Event& event) {
    const bool handled = event.kind == toolkit::eventKind::menu ||
                         event.kind == toolkit::eventKind::key ||
                         event.kind == toolkit::eventKind::control;
    // A close is not among the handled kinds, so it is left to the caller.
    if (event.window != window::history || !handled) return false;
    if (event.kind == toolkit::eventKind::menu) showListMenu();
    if (event.kind == toolkit::eventKind::control && event.control == control::historyList &&
        (event.type == toolkit::eventType::click || event.type == toolkit::eventType::doubleClick))
        copyRowTitle();
    // Keys and other controls' events in this window count as handled though nothing is done for
    // them.
    return true;
}

} // namespace streamplayer
