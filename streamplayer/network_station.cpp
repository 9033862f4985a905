/*
 * Remembers which network station the current stream came from and keeps the last one in the
 * player's settings. noteNetworkStart must come first at each start, as it replaces the whole
 * entry; nameStation and giveStationIcon then complete it, and do nothing after a failed start.
 * The entry holds its stream's handle, so it no longer counts as playing once another stream is
 * current.
 */
#include "network_station.h"

#include "controls.h"
#include "own_settings.h"
#include "playback.h"
#include "state.h"

#include "audio/audio.h"
#include "toolkit/toolkit.h"

namespace streamplayer {
namespace {

constexpr auto lastAddressKey = "last station";
constexpr auto lastNameKey = "last station name";
constexpr auto atStartKey = "play last station at start";

bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// Kept at each start, so that a player that is killed still remembers it.
void rememberLastStation(const store::Station& station) {
    auto& settings = ownSettings();
    // A station named again as before writes nothing to the file.
    if (settings.value(lastAddressKey) == station.address &&
        settings.value(lastNameKey) == station.name)
        return;
    settings.set(lastAddressKey, station.address);
    settings.set(lastNameKey, station.name);
    settings.save();
}

} // namespace

void noteNetworkStart(const std::string& address) {
    auto& s = state();
    const audio::Handle stream = s.currentStream.load();
    if (stream == 0 || !store::isStationAddress(address)) {
        s.networkStation = {};
        return;
    }
    // The whole entry is replaced, so the previous station's icon cannot carry over to this one.
    s.networkStation = {address, address, stream, {}};
    rememberLastStation({address, address});
}

void nameStation(const std::string& name) {
    auto& station = state().networkStation;
    // An empty address marks that no station was started.
    if (station.address.empty() || blank(name)) return;
    station.name = name;
    rememberLastStation({station.name, station.address});
}

void giveStationIcon(const std::string& favicon) {
    auto& station = state().networkStation;
    if (!station.address.empty()) station.favicon = favicon;
}

std::optional<store::Station> stationPlayingNow() {
    const auto& s = state();
    const auto& station = s.networkStation;
    // The handle is compared because the entry can outlast its stream.
    if (station.address.empty() || station.stream != s.currentStream.load()) return std::nullopt;
    if (audio::activityOf(station.stream) == audio::activity::stopped) return std::nullopt;
    return store::Station{station.name, station.address};
}

std::optional<store::Station> lastStation() {
    const auto& settings = ownSettings();
    const auto address = settings.value(lastAddressKey);
    if (!address || !store::isStationAddress(*address)) return std::nullopt;
    const auto name = settings.value(lastNameKey);
    // A missing or blank stored name falls back to the address, so the caption is not left blank.
    return store::Station{name && !blank(*name) ? *name : *address, *address};
}

bool lastStationAtStart() {
    return ownFlag(atStartKey, false);
}

void setLastStationAtStart(bool on) {
    setOwnFlag(atStartKey, on);
}

bool playLastStation() {
    const auto station = lastStation();
    if (!station) return false;
    toolkit::setText(control::captionLabel, station->name);
    startUrlStream(station->address);
    // Must follow the start, which has just stored the address as the name.
    nameStation(station->name);
    return true;
}

} // namespace streamplayer
