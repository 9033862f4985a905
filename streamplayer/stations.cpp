#include "stations.h"

#include "controls.h"

#include "station_hosts.h"
#include "text/cp1251.h"
#include "text/station_address.h"

#include <array>
#include <string_view>

namespace streamplayer {
namespace {

std::string httpAddress(std::string_view host, std::string_view port, std::string_view path) {
    return text::stationAddress("http", host, port, path);
}

const std::array<QuickStation, 5>& quickStations() {
    static const std::array<QuickStation, 5> table{{
        {control::quickArock, "A-ROCK", httpAddress(stations::hostArock, "8004", "/a-rock")},
        {control::quickKissFm, "Kiss FM", httpAddress(stations::hostKissFm, "8000", "/kissfm.mp3")},
        {control::quickMakkirus, "Makkirus",
         httpAddress(stations::hostMakkirus, "8111", "/makkirus128.mp3")},
        {control::quickRadio13, "Радио 13",
         httpAddress(stations::hostRadio13, "8000", "/radio13-128-mp3")},
        {control::quickLugaRadio, "Luga Radio", httpAddress(stations::hostLugaRadio, "8000", "/")},
    }};
    return table;
}

} // namespace

const QuickStation* quickStation(int control) {
    for (const auto& station : quickStations())
        if (station.control == control) return &station;
    return nullptr;
}

std::string defaultStreamAddress() {
    return httpAddress(stations::hostBluemars, "8020", "");
}

} // namespace streamplayer
