#pragma once
// What both players' tray icons do alike: the "Мои станции" submenu of the kept stations and
// the click on the icon. Each program gives its own commands and its own window.
#include "desktop/tray_icon.h"
#include "store/my_stations.h"

#include <vector>

namespace player {

// One item a kept station, in the list's order, numbered from firstCommand and at most `most`
// of them; an empty list shows one "Пусто" that cannot be chosen.
std::vector<desktop::TrayItem> trayStationItems(const std::vector<store::Station>& stations,
                                                int firstCommand, int most);

// A window shown and not minimised hides; a hidden or minimised one comes back.
void showOrHideWindow(int window);

} // namespace player
