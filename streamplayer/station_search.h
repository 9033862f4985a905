#pragma once
// Search of the community station directory from the catalogue window: the search band under
// the catalogue's list, the results window (window 62) and its list's command.
namespace streamplayer {

// The search entry and the "Найти" link in the catalogue window opened last.
void createSearchBand();
// The command of the link, and of Enter in the entry: opens the results window showing
// "Поиск..." and starts the search off this thread.
void startStationSearch();
// Shows a search's outcome once it has come; called at every turn of the loop. True when it
// showed one.
bool showFinishedSearch();
// Any event of the results list: plays the selected row as a catalogue row plays, and tells
// the directory which station was started.
void resultRowChosen();

} // namespace streamplayer
