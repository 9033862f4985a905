#pragma once
// "Мои станции": the listener's own stations, the list both players share (store::MyStations),
// in a window of the list window's look. A click plays a row as "Загрузить" of its address; the
// Delete key or the row's menu "Удалить" removes it, "Вверх" and "Вниз" move it. The file is read
// again before each change and after it, as another player may change it meanwhile.
#include "state.h"

namespace webplayer {

// "Мои станции…" of the player window's menu: opens the window (again) with the list as it is.
void openMyStationsWindow();
// Shows the list as the file has it now, when the window is open.
void refreshMyStationsWindow();

// The events of the window's list, its menu and its keys.
void myStationsListEvent(int type);
void myStationsMenu(int control);
void myStationsKey(int key);

// "В мои станции": the station playing now joins the list (an address listed already is left
// where it is). Only a network address is added.
void addToMyStations(const NamedStation& station);

} // namespace webplayer
