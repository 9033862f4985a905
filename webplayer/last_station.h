#pragma once
// The network station played last, kept in webplayer.conf, and the check item that has it play
// at start-up.
#include "state.h"

#include <optional>

namespace webplayer {

// The last station the settings file names; nothing when it names none, or an address the
// player may not open (anything but a network address).
std::optional<NamedStation> lastStation();
// Keeps a network station as the last one; any other address is not kept.
void rememberLastStation(const NamedStation& station);

// "Включать последнюю станцию при запуске": off unless the listener turned it on.
bool lastStationAtStart();
void setLastStationAtStart(bool on);

// At start-up, with the check item on: the last station plays as "Загрузить" of its address.
void playLastStationAtStart();

// Nothing chosen to play since start-up, and the address entry as it was then.
bool nothingChosen();
// The media controls' Play: with nothing chosen the entry is given the last station (and its
// name), so the play that follows plays it. True when it was.
bool offerLastStation();

} // namespace webplayer
