#pragma once
// webplayer.conf, the program's own settings file under $XDG_CONFIG_HOME/radioplayers/. Each part
// of the program reads it afresh and writes back only its own keys, so no write loses another's.
#include "store/program_settings.h"

#include <string>
#include <string_view>

namespace webplayer {

namespace settingKey {
inline constexpr std::string_view volume = "volume";
inline constexpr std::string_view lastStationAddress = "lastStationAddress";
inline constexpr std::string_view lastStationName = "lastStationName";
inline constexpr std::string_view lastStationAtStart = "playLastStationAtStart";
inline constexpr std::string_view notifications = "notifications";
inline constexpr std::string_view minimiseToTray = "minimiseToTray";
inline constexpr std::string_view splitRecordingsAtTitles = "splitRecordingsAtTitles";
// For tests only: how long one minute of the sleep timer lasts, in milliseconds.
inline constexpr std::string_view sleepTimerMinuteMs = "sleepTimerMinuteMs";
} // namespace settingKey

// "radioplayers/webplayer.conf" in the listener's configuration folder; "" when unknown.
std::string settingsFileName();

// The file as it is now (no values when there is none, or no folder is known).
store::ProgramSettings readSettings();

// What the player window's close keeps: the volume, when it differs from the stored one (the
// folders made as needed), the file's other keys left as they are.
void saveSettingsOfClose();

} // namespace webplayer
