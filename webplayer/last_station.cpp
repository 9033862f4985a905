/*
 * Remembers a station's address and name in the settings and brings them back for start-up or the
 * play command. Each operation reads the settings afresh, and the setters change that copy and
 * save it, so no copy is held here between calls.
 */
#include "last_station.h"

#include "controls.h"
#include "played_station.h"
#include "settings_file.h"
#include "stations.h"

#include "toolkit/toolkit.h"

namespace webplayer {
namespace {

void save(store::ProgramSettings& settings) {
    // Without a settings file name the change is dropped together with the caller's local copy.
    if (!settings.file().empty()) settings.save(); // silent, as the volume is
}

} // namespace

std::optional<NamedStation> lastStation() {
    const store::ProgramSettings settings = readSettings();
    const auto address = settings.value(settingKey::lastStationAddress);
    // Checked on reading as well as on saving, since the file may hold an address that
    // rememberLastStation did not put there.
    if (!address || !isPlayableAddress(*address)) return std::nullopt;
    const auto name = settings.value(settingKey::lastStationName);
    return NamedStation{*address, name && !name->empty() ? *name : *address};
}

void rememberLastStation(const NamedStation& station) {
    if (!isPlayableAddress(station.address)) return;
    store::ProgramSettings settings = readSettings();
    // Both must match: the same address under a new name is still written.
    if (settings.value(settingKey::lastStationAddress) == station.address &&
        settings.value(settingKey::lastStationName) == station.name)
        return; // the same station again: no write
    settings.set(settingKey::lastStationAddress, station.address);
    settings.set(settingKey::lastStationName, station.name);
    save(settings);
}

bool lastStationAtStart() {
    return readSettings().flag(settingKey::lastStationAtStart, false);
}

void setLastStationAtStart(bool on) {
    store::ProgramSettings settings = readSettings();
    settings.setFlag(settingKey::lastStationAtStart, on);
    save(settings);
}

void playLastStationAtStart() {
    if (!lastStationAtStart()) return;
    if (const auto last = lastStation()) playNamedStation(*last);
}

bool nothingChosen() {
    return !state().chosenSinceStart &&
           toolkit::text(control::addressEntry) == defaultAddressText();
}

bool offerLastStation() {
    // Must run before the load click is handled, as it only fills the entry and starts nothing
    // itself.
    if (!nothingChosen()) return false;
    const auto last = lastStation();
    if (last) showInEntry(*last);
    return last.has_value();
}

} // namespace webplayer
