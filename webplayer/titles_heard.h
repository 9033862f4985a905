#pragma once
// The titles the player view's stand-in announces: the one now (for "Копировать название"), and
// each new one kept in the history with the station's name.
#include <string>

namespace webplayer {

// From start-up on, the player view tells the program of each change of its title.
void followTitles();
// A title announced now ("" when there is none any more).
void titleAnnounced(const std::string& title);

} // namespace webplayer
