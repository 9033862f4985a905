#pragma once
// The sixteen built-in stations and the commands of the links that play and stop them.
#include <string>

namespace webplayer {

struct Station {
    std::string pageText;  // line 4 of the player page
    std::string entryText; // what the address entry shows afterwards
    std::string indicatorPage;
};

// Station of a link from control::firstStation to control::lastStation.
Station station(int link);

// The address entry's text at start-up.
std::string defaultAddressText();

void playStation(int link); // the station links
void stopPlayer();          // "Стоп", control::stop
// "Загрузить", control::load: the address entry's text, closed with a quote when it has none.
void playAddressEntry();

} // namespace webplayer
