#pragma once
// The sixteen built-in stations and the commands of the links that play and stop them.
#include "state.h"

#include <string>

namespace webplayer {

struct Station {
    std::string pageText;  // line 4 of the player page
    std::string entryText; // what the address entry shows afterwards
    std::string indicatorPage;
};

// Station of link 31..46.
Station station(int link);

// The address entry's text at start-up.
std::string defaultAddressText();

void playStation(const WebPlayer& player, int link); // links 31..46
void stopPlayer(const WebPlayer& player);            // "Стоп", link 47
void playAddressEntry(const WebPlayer& player);      // "Загрузить", link 48

} // namespace webplayer
