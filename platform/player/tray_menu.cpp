#include "tray_menu.h"

#include "toolkit/toolkit.h"

#include <algorithm>

namespace player {

std::vector<desktop::TrayItem> trayStationItems(const std::vector<store::Station>& stations,
                                                int firstCommand, int most) {
    std::vector<desktop::TrayItem> items;
    for (std::size_t i = 0; i < stations.size() && i < std::size_t(std::max(most, 0)); ++i)
        items.push_back({stations[i].name, firstCommand + int(i), true, {}, {}});
    if (items.empty()) items.push_back({"Пусто", -1, false, {}, {}});
    return items;
}

void showOrHideWindow(int window) {
    if (toolkit::isWindowVisible(window) && !toolkit::isWindowMinimised(window)) {
        toolkit::hideWindow(window);
    } else {
        toolkit::restoreWindow(window);
    }
}

} // namespace player
