#pragma once
// The titles heard go into the history that both players keep: each new title a station
// announces, and the tag title of each file played.
namespace streamplayer {

// Looks at the title the current network stream announces; a new one goes into the history with
// the station's name. Cheap when nothing changed: the loop calls it at every turn.
void noteHeardTitle();
// The tag title ("artist - title") of the file just started, when it has one, with the file's
// name as the station.
void noteFileTitle();

} // namespace streamplayer
