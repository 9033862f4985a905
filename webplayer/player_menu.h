#pragma once
// The player window's context menu (the right mouse button anywhere but the address entry, and
// the Menu key), whose rows are both players' (player/player_menu.h).
namespace webplayer {

// Shows the menu and carries out the item chosen.
void playerMenu();

} // namespace webplayer
