#pragma once
// The context menus: the player window's (what the listener keeps and does beyond the window's
// own controls) and the rows' menus of the catalogue and the directory's results.
#include "toolkit/toolkit.h"

namespace streamplayer {

// Shows the menu the event asks for and carries out what is chosen.
void showContextMenu(const toolkit::Event& event);

} // namespace streamplayer
