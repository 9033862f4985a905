#pragma once
// The player's icon in the desktop's tray: a tooltip with the station and the title, a left
// click that shows or hides the window, and a menu: "Play"/"Pause", "Мои станции" (a click plays
// the station as the my-stations window does), "Выход". With "Свернуть в трей" (a check item of
// the context menu, off by default, kept in streamplayer.conf) minimising the window hides it
// into the tray. Without a tray nothing of this shows and minimising stays minimising.
#include "desktop/tray_icon.h"

#include <vector>

namespace streamplayer {

bool minimiseToTray();
void setMinimiseToTray(bool on);

// In the tray from now on (the window's first paint); nothing without a tray.
void startTray();
// The tray menu's items as they would show now.
std::vector<desktop::TrayItem> trayMenuItems();
// The tooltip and the menu as they are now; at most twice a second unless `now`.
void refreshTray(bool now = false);
// Carries out a command of the tray's (command::tray...); false for another number.
bool runTrayCommand(int number);
// The player window was minimised: into the tray, when the listener asked for that and there is
// a tray to take it.
void windowMinimised(int window);

} // namespace streamplayer
