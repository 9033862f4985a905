#pragma once
// The player window's context menu (the right mouse button anywhere but the address entry, and
// the Menu key): one table of items, in the order the menu shows them.
#include "toolkit/toolkit.h"

#include <vector>

namespace webplayer {

// The items as the menu would show them now.
std::vector<toolkit::MenuItem> playerMenuItems();
// Shows the menu and carries out the item chosen.
void playerMenu();

} // namespace webplayer
