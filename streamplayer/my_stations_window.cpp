/*
 * Shows the listener's stations in a window and turns clicks, the Delete key and the row menu into
 * playing, removing or moving a station. The rows on screen mirror state().myStationsShown, a copy
 * taken at each refresh, so a row number is an index into that copy. Changes go to the store by
 * address, not by row, and a refresh then reads the list again. Playing starts the stream first
 * and names the station after it, since a start resets the name to the address.
 */
#include "my_stations_window.h"

#include "controls.h"
#include "kept_list_window.h"
#include "network_station.h"
#include "playback.h"
#include "state.h"

#include "text/native_files.h"

#include <array>

namespace streamplayer {
namespace {

constexpr std::array<KeptColumn, 2> columns{{{"Название", 200}, {"Адрес", 236}}};
constexpr KeptListWindow look{window::myStations,      control::myStationsHeader,
                              control::myStationsList, control::myStationsStatus,
                              "Мои станции",           columns};

std::string emptyListText() {
    return "Пусто. Правая кнопка мыши на плеере: «В мои станции»";
}

// Other results give an empty text; sayChangeFailed sends notWritten to writeFailureText instead.
std::string readFailureText(store::ListResult result) {
    switch (result) {
    case store::ListResult::tooLarge:
        return "Список больше 1 МБ: не прочитан";
    case store::ListResult::unreadable:
        return "Список не читается";
    case store::ListResult::noFolder:
        return "Нет папки для списка";
    default:
        return {};
    }
}

// The store's result says only that writing failed; the reason is that of the last file
// replacement, so ask before anything else is written.
std::string writeFailureText() {
    switch (text::lastReplaceFailure()) {
    case text::FileFailure::diskFull:
        return "диск заполнен";
    case text::FileFailure::readOnly:
        return "файл только для чтения";
    case text::FileFailure::denied:
        return "нет доступа";
    default:
        return "ошибка записи";
    }
}

// Said where the listener acted: a change that did not happen is never silent.
void sayChangeFailed(store::ListResult result) {
    if (result == store::ListResult::done || result == store::ListResult::unchanged) return;
    const std::string reason =
        result == store::ListResult::notWritten ? writeFailureText() : readFailureText(result);
    toolkit::messageBox("Мои станции", "Список не изменён: " + reason, toolkit::MessageIcon::stop);
}

// -1 stands for no usable selection. The row is checked against the copy it will index: with 3
// stations, rows 0 to 2 pass and 3 gives -1.
int selectedStation() {
    const int row = toolkit::selectedRow(control::myStationsList);
    return row >= 0 && row < int(state().myStationsShown.size()) ? row : -1;
}

void playRow() {
    const int row = selectedStation();
    if (row < 0) return;
    // A copy, so that name and address stay valid whatever happens to the shown list while the
    // stream connects.
    const store::Station station = state().myStationsShown[std::size_t(row)];
    toolkit::setText(control::captionLabel, station.name);
    startRowStream(control::myStationsList, row, station.address);
    nameStation(station.name);
}

// The message comes first, while the reason for a failed write is still the latest. The selection
// is checked against the list just read: when row 2 of 3 is removed, 2 stations remain and no row
// is selected here.
void change(store::ListResult result, int selectAfter) {
    sayChangeFailed(result);
    refreshMyStationsWindow();
    if (selectAfter >= 0 && selectAfter < int(state().myStationsShown.size()))
        toolkit::listSelect(control::myStationsList, selectAfter);
}

// The same row number is selected afterwards; it then holds the station that followed, so repeated
// deletes work down the list.
void removeRow(int row) {
    if (row < 0) return;
    change(state().myStations.remove(state().myStationsShown[std::size_t(row)].address), row);
}

// The selection follows the station: moved up from row 2, it is selected at row 1.
void moveRow(int row, int step) {
    if (row < 0) return;
    change(state().myStations.move(state().myStationsShown[std::size_t(row)].address, step),
           row + step);
}

void showRowMenu() {
    const int row = selectedStation();
    if (row < 0) return;
    const int last = int(state().myStationsShown.size()) - 1;
    // The result counts the items from 0 in this order, so the cases below must change with it. A
    // single station has row 0 and last 0, which disables both moves.
    switch (toolkit::popupMenu(window::myStations, {{"Удалить", true, std::nullopt},
                                                    {"Вверх", row > 0, std::nullopt},
                                                    {"Вниз", row < last, std::nullopt}})) {
    case 0:
        return removeRow(row);
    case 1:
        return moveRow(row, -1);
    case 2:
        return moveRow(row, +1);
    default:
        return;
    }
}

} // namespace

// The window is opened first, because the refresh does nothing while it is closed.
void openMyStationsWindow() {
    openKeptListWindow(look);
    refreshMyStationsWindow();
}

void refreshMyStationsWindow() {
    if (!toolkit::isWindowOpen(window::myStations)) return;
    auto& s = state();
    store::ListResult read = store::ListResult::done;
    // The copy and the control are filled together and in the same order; otherwise a row would
    // play or remove another station.
    s.myStationsShown = s.myStations.stations(&read);
    toolkit::listClear(control::myStationsList);
    for (const store::Station& station : s.myStationsShown)
        toolkit::addRow(control::myStationsList, station.name + "\n" + station.address);
    const bool readWell = read == store::ListResult::done;
    toolkit::setText(control::myStationsStatus, !readWell                   ? readFailureText(read)
                                                : s.myStationsShown.empty() ? emptyListText()
                                                                            : std::string());
}

// Unlike playRow this goes past the repeat check of startRowStream, so it connects anew even when
// the station already sounds.
void playKeptStation(const store::Station& station) {
    toolkit::setText(control::captionLabel, station.name);
    startUrlStream(station.address);
    nameStation(station.name);
}

void addToMyStations(const store::Station& station) {
    sayChangeFailed(state().myStations.add(station));
    refreshMyStationsWindow();
}

// True means the event belongs to this window, even when no action followed, as with a key other
// than Delete.
bool myStationsEvent(const toolkit::Event& event) {
    const bool handled = event.kind == toolkit::eventKind::menu ||
                         event.kind == toolkit::eventKind::key ||
                         event.kind == toolkit::eventKind::control;
    if (event.window != window::myStations || !handled) return false;
    if (event.kind == toolkit::eventKind::menu && event.control == control::myStationsList)
        showRowMenu();
    if (event.kind == toolkit::eventKind::key && event.type == toolkit::keyCode::del)
        removeRow(selectedStation());
    // Repeated events for a row that already sounds are dropped by startRowStream, so accepting
    // both types does not cut the stream.
    if (event.kind == toolkit::eventKind::control && event.control == control::myStationsList &&
        (event.type == toolkit::eventType::click || event.type == toolkit::eventType::doubleClick))
        playRow();
    return true;
}

} // namespace streamplayer
