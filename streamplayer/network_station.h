#pragma once
// The network station playing now, and the last one played, which the player keeps in its own
// settings file (streamplayer.conf under $XDG_CONFIG_HOME/radioplayers/) for the next start.
#include "store/my_stations.h"

#include <optional>
#include <string>

namespace streamplayer {

// A network stream was just started from `address` (what the listener chose, before any
// playlist is resolved) into the current stream: it is the station playing now, named by its
// address until nameStation names it. A failed start leaves no station playing.
void noteNetworkStart(const std::string& address);
// The name of the station just started: a quick link's, a catalogue or directory row's, the
// caption. Blank names leave the address as the name.
void nameStation(const std::string& name);
// The address of the icon the directory names for the station just started ("" for none).
void giveStationIcon(const std::string& favicon);
// The network station playing now (playing, waiting for data or paused); nothing when the
// current stream is a file's, or none.
std::optional<store::Station> stationPlayingNow();

// The last network station played, from the settings file; nothing when none was, or what the
// file holds is no network address.
std::optional<store::Station> lastStation();
// Whether the last station plays at start (the menu's check item; off by default).
bool lastStationAtStart();
void setLastStationAtStart(bool on);
// Plays the last station as a catalogue row plays (caption: its name); false when there is
// none.
bool playLastStation();

} // namespace streamplayer
