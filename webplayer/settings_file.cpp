/*
 * Finds and reads the settings file afresh at each call, and stores the volume at the close.
 */
#include "settings_file.h"

#include "state.h"

#include <string>

namespace webplayer {

std::string settingsFileName() {
    return store::ProgramSettings::fileOf("webplayer");
}

store::ProgramSettings readSettings() {
    return store::ProgramSettings(settingsFileName());
}

void saveSettingsOfClose() {
    ProgramState& s = state();
    if (s.volumeLevel == s.storedVolumeLevel) return;
    store::ProgramSettings settings = readSettings();
    if (settings.file().empty()) return;
    settings.set(settingKey::volume, std::to_string(s.volumeLevel));
    // The stored level follows only a successful save, so after a failure the two still differ and
    // a later call tries again.
    if (settings.save()) s.storedVolumeLevel = s.volumeLevel;
}

} // namespace webplayer
