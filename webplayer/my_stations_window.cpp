/*
 * Shows the listener's stations as two-line rows and carries out clicks, menu commands and keys on
 * the selected one. showStations reads the list, keeps what it shows in state().myStationsShown
 * and draws the rows; the events turn a row number back into a station through that same vector.
 * Removing and moving go through change, which names the station by address, redraws and then
 * reports a failure. Adding comes from outside the window and redraws it when it is open.
 */
#include "my_stations_window.h"

#include "controls.h"
#include "list_look.h"
#include "played_station.h"
#include "write_failure.h"

#include "store/my_stations.h"
#include "toolkit/toolkit.h"

#include <array>

namespace webplayer {
namespace {

constexpr std::array<ListColumn, 2> columns{{{"Название", 150}, {"Адрес", 228}}};
constexpr ListLook look{window::myStations, "Мои станции", control::myStationsList,
                        control::myStationsNote, columns};

// What stands in for the rows when the list cannot show any.
std::string noteFor(store::ListResult result, bool empty) {
    // Results without a case of their own fall through to the check for an empty list, so a list
    // read well but without stations still gets a hint, and "" means that the rows themselves are
    // shown.
    switch (result) {
    case store::ListResult::tooLarge:
        return "Список не показан: файл больше 1 МБ";
    case store::ListResult::unreadable:
        return "Список не прочитан: нет доступа к файлу";
    case store::ListResult::noFolder:
        return "Списку негде храниться: не задана домашняя папка";
    default:
        break;
    }
    return empty ? "Пусто: правая кнопка мыши на окне плеера → «В мои станции»" : "";
}

void showStations() {
    store::MyStations list;
    store::ListResult result = store::ListResult::done;
    std::vector<store::Station> stations = list.stations(&result);
    const std::string note = noteFor(result, stations.empty());
    // Rows and note exclude each other. Clearing the stations here also empties myStationsShown
    // below, so no row number can lead to a station that is not on screen.
    if (!note.empty()) stations.clear();
    std::vector<std::string> rows;
    for (const store::Station& s : stations)
        rows.push_back(s.name + "\n" + s.address);
    // Row i on screen is element i of this vector, which is what selectedStation relies on. The
    // rows are built first because the move empties the local list.
    state().myStationsShown = std::move(stations);
    showListRows(look, rows, note);
}

// A change that did not come about, said as the list window says its failures.
void tellFailure(store::ListResult result) {
    std::string why;
    switch (result) {
    case store::ListResult::tooLarge:
        why = "файл больше 1 МБ";
        break;
    case store::ListResult::unreadable:
        why = "нет доступа к файлу";
        break;
    case store::ListResult::notWritten:
        // The reason is that of the latest file replacement, so no other replacement may come
        // between the failed change and this call.
        why = writeFailureText(text::lastReplaceFailure());
        break;
    case store::ListResult::noFolder:
        why = "не задана домашняя папка";
        break;
    case store::ListResult::done:
    case store::ListResult::unchanged:
        return;
    }
    toolkit::messageBox("", "Мои станции не изменены: " + why, toolkit::MessageIcon::stop);
}

// The station of the selected row, as the window shows it.
const store::Station* selectedStation() {
    // Null when nothing usable is selected. The pointer leads into myStationsShown and is dead
    // once showStations has put a new vector there.
    const int row = toolkit::selectedRow(control::myStationsList);
    const auto& shown = state().myStationsShown;
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) return nullptr;
    return &shown[static_cast<std::size_t>(row)];
}

// A change by address, on the file as it is now; the window then shows the file as it is after.
template <typename Change> void change(Change&& changeList) {
    const store::Station* station = selectedStation();
    if (!station) return;
    // A copy, as the redraw below replaces the vector that station points into. Going by address
    // rather than row number also hits the right station when the file's order has changed since
    // it was shown.
    const std::string address = station->address;
    store::MyStations list;
    const store::ListResult result = changeList(list, address);
    // Drawn even after a failure and before the message, so the rows behind the message are what
    // the file holds.
    showStations();
    tellFailure(result);
}

void removeSelected() {
    change([](store::MyStations& list, const std::string& a) { return list.remove(a); });
}
void moveSelectedUp() {
    change([](store::MyStations& list, const std::string& a) { return list.move(a, -1); });
}
void moveSelectedDown() {
    change([](store::MyStations& list, const std::string& a) { return list.move(a, +1); });
}

// One command for a row: enabled gets the selected row, counted from 0, and the number of rows.
// With three rows, row 0 cannot go up, and row 2 cannot go down, since 2 + 1 < 3 is false.
struct RowMenuItem {
    const char* text;
    bool (*enabled)(int row, int rows);
    void (*choose)();
};
// In menu order; the next commands of a row go here.
constexpr std::array<RowMenuItem, 3> rowMenu{{
    {"Удалить", [](int, int) { return true; }, removeSelected},
    {"Вверх", [](int row, int) { return row > 0; }, moveSelectedUp},
    {"Вниз", [](int row, int rows) { return row + 1 < rows; }, moveSelectedDown},
}};

} // namespace

void openMyStationsWindow() {
    toolkit::closeWindow(window::myStations); // opened afresh, as "Плейлист" opens its window
    showStations();
}

void refreshMyStationsWindow() {
    if (toolkit::isWindowOpen(window::myStations)) showStations();
}

void myStationsListEvent(int type) {
    if (type != toolkit::eventType::click) return;
    const store::Station* station = selectedStation();
    // The file may hold an address that isPlayableAddress refuses; its row is listed, but a click
    // on it does nothing.
    if (!station || !isPlayableAddress(station->address)) return;
    playNamedStation({station->address, station->name});
}

void myStationsMenu(int control) {
    if (control != control::myStationsList || !selectedStation()) return;
    const int row = toolkit::selectedRow(control::myStationsList);
    const int rows = static_cast<int>(state().myStationsShown.size());
    std::vector<toolkit::MenuItem> items;
    for (const RowMenuItem& item : rowMenu)
        items.push_back({item.text, item.enabled(row, rows), std::nullopt});
    // The answer is an index into items, which has the order of rowMenu, so it picks the command
    // directly; a number outside the table chooses nothing. The command then looks up the
    // selection itself instead of taking row.
    const int chosen = toolkit::popupMenu(window::myStations, items);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < rowMenu.size()) rowMenu[chosen].choose();
}

void myStationsKey(int key) {
    // With no row selected this does nothing, as change returns before it touches the file.
    if (key == toolkit::keyCode::del) removeSelected();
}

void addToMyStations(const NamedStation& station) {
    if (!isPlayableAddress(station.address)) return;
    store::MyStations list;
    const store::ListResult result = list.add({station.name, station.address});
    // Does nothing while the window is closed, yet the line below tells a failure in either case.
    // An unchanged list is not reported.
    refreshMyStationsWindow();
    tellFailure(result);
}

} // namespace webplayer
