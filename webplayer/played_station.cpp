/*
 * Keeps track of the station being played and finds the name for an address. A name travels with
 * the exact entry text in state().namedEntry, and state().played holds the station last given to
 * the player view. At start-up that station is recovered from the page on disk instead.
 */
#include "played_station.h"

#include "controls.h"
#include "last_station.h"
#include "page.h"
#include "pages.h"
#include "stations.h"

#include "store/my_stations.h"
#include "text/characters.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"

namespace webplayer {

std::string playedAddress(std::string_view addressLine) {
    const std::string_view value = addressLine.substr(0, addressLine.find('"'));
    const std::string_view address = text::trimmed(value, " \t");
    std::string out;
    for (std::size_t pos = 0; pos < address.size();) {
        // One pass only: the '&' just written is not looked at again, so "&amp;amp;" gives
        // "&amp;".
        if (address.substr(pos, 5) == "&amp;") {
            out += '&';
            pos += 5;
        } else {
            out += address[pos++];
        }
    }
    return out;
}

bool isPlayableAddress(std::string_view address) {
    return store::isStationAddress(address) && address.find('"') == std::string_view::npos;
}

std::string entryStationName(const std::string& entryText) {
    const NamedEntry& named = state().namedEntry;
    // The given name holds while the text is exactly what showInEntry put there; one edited
    // character and the search goes on to the links. The check for empty keeps an unset entry from
    // matching an empty text.
    if (!named.entryText.empty() && named.entryText == entryText) return named.name;
    for (int link = control::firstStation; link <= control::lastStation; ++link)
        if (station(link).entryText == entryText) return toolkit::text(link);
    return playedAddress(typedAddressLine(entryText));
}

void stationPlayed(const NamedStation& station) {
    state().played = station;
    state().chosenSinceStart = true;
    rememberLastStation(station);
}

void takeStationOfLastPage() {
    ProgramState& s = state();
    constexpr std::size_t maxPageBytes = 64 * 1024; // a page of ours is a few hundred bytes
    const auto page = text::readWholeFile(s.programFolder + playerPageName(), maxPageBytes);
    const auto line = page ? addressLineOf(s.page, *page) : std::nullopt;
    if (!line) return;
    const std::string address = playedAddress(*line);
    std::string name = address;
    for (int link = control::firstStation; link <= control::lastStation; ++link)
        if (station(link).pageText == *line) name = toolkit::text(link);
    // Later sources win: the address itself, then a link's name, then the remembered station's
    // name if its address is the same.
    if (const auto last = lastStation(); last && last->address == address) name = last->name;
    // Set directly rather than through stationPlayed, so chosenSinceStart and the remembered
    // station stay untouched.
    s.played = {address, name};
}

void showInEntry(const NamedStation& station) {
    const std::string entryText = station.address + "\"";
    state().namedEntry = {entryText, station.name};
    toolkit::setText(control::addressEntry, entryText);
}

void playNamedStation(const NamedStation& station) {
    // Must come first: playAddressEntry is given no station and works from what the entry holds.
    showInEntry(station);
    playAddressEntry();
}

} // namespace webplayer
