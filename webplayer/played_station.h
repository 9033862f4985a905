#pragma once
// Which station the player view was given last, and the name each played address goes by.
#include "state.h"

#include <string>
#include <string_view>

namespace webplayer {

// The address a player page's address line plays: what stands before the quote that closes the
// page's FileName value, without the blanks around it, "&amp;" read as the page's parser reads
// it.
std::string playedAddress(std::string_view addressLine);

// Whether an address from the listener's files may be played: a network address, and one that
// the page takes whole (no quote to end its FileName value early).
bool isPlayableAddress(std::string_view address);

// What the address entry's text goes by: the name the program gave it with the station it put
// there, a station link's name when it holds that link's address, else the address it plays.
std::string entryStationName(const std::string& entryText);

// The player view was given this station: it is what plays now, and, a network address, the
// last station.
void stationPlayed(const NamedStation& station);

// The address entry shows the station's address with its closing quote; played from there, the
// station keeps its name.
void showInEntry(const NamedStation& station);
// At start-up: the station the page of the last run plays, which the player view plays again.
void takeStationOfLastPage();

// "Загрузить" of a named station's address, shown in the entry.
void playNamedStation(const NamedStation& station);

} // namespace webplayer
