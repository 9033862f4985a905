#pragma once
// The player's icon in the desktop's tray: a tooltip with the station and the title, a left
// click that shows or hides the window, and a menu: "Загрузить", "Стоп", "Мои станции" (a click
// plays the station as "Загрузить" of its address), "Выход". With "Свернуть в трей" (a check item
// of the context menu, off by default, kept in webplayer.conf) minimising the window hides it
// into the tray. Without a tray nothing of this shows and minimising stays minimising.
#include "desktop/tray_icon.h"

#include <vector>

namespace webplayer {

bool minimiseToTray();
void setMinimiseToTray(bool on);

// In the tray from now on; nothing without a tray.
void startTray();
// The tray menu's items as they would show now.
std::vector<desktop::TrayItem> trayMenuItems();
// The tooltip and the menu as they are now.
void refreshTray();
// Carries out a command of the tray's (command::tray...).
void runTrayCommand(int number);
// A window was minimised: the player's goes into the tray, when the listener asked for that and
// there is a tray to take it.
void windowMinimised(int window);

} // namespace webplayer
