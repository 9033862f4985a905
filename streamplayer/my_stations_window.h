#pragma once
// "Мои станции": the listener's own stations, shared with the web player, in a window of the
// catalogue's look. A click plays a row as a catalogue row plays; Delete or the row's menu
// removes it, the menu moves it up or down.
#include "store/my_stations.h"

#include "toolkit/toolkit.h"

#include <string>

namespace streamplayer {

void openMyStationsWindow();
// Lists the file's stations again (when the window is open).
void refreshMyStationsWindow();
// Plays a station of the list as a click on its row does (its name in the caption).
void playKeptStation(const store::Station& station);
// Adds a station to the list; what went wrong is said in a message box.
void addToMyStations(const store::Station& station);

// The window's events: a row's click, its context menu, the Delete key. False for events that
// are not the window's (its close among them).
bool myStationsEvent(const toolkit::Event& event);

} // namespace streamplayer
