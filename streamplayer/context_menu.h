#pragma once
// The context menus: the player window's (what the listener keeps and does beyond the window's
// own controls) and the rows' menus of the catalogue and the directory's results.
#include "toolkit/toolkit.h"

#include <vector>

namespace streamplayer {

// The player window's menu as it would show now: texts, enabled, checked, in their order.
std::vector<toolkit::MenuItem> playerMenuItems();
// Carries out item `index` of the player window's menu (as chosen from playerMenuItems()).
void choosePlayerMenuItem(int index);

// Shows the menu the event asks for and carries out what is chosen.
void showContextMenu(const toolkit::Event& event);

} // namespace streamplayer
