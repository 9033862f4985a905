#pragma once
// "История": the titles heard (store::History), the newest first, in a window of the list
// window's look. A click copies a row's title to the clipboard; the menu's "Очистить" empties it.
namespace webplayer {

// "История…" of the player window's menu: opens the window (again) with the history as it is.
void openHistoryWindow();
// Shows the history as the file has it now, when the window is open.
void refreshHistoryWindow();

// The events of the window's list and its menu.
void historyListEvent(int type);
void historyMenu();

} // namespace webplayer
