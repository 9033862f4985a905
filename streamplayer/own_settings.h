#pragma once
// The player's own settings file, streamplayer.conf under $XDG_CONFIG_HOME/radioplayers/: what
// the listener chose beyond what "vol.pcs" keeps (the last station, the menu's check items).
#include "store/program_settings.h"

#include <string_view>

namespace streamplayer {

// Read at its first use (UI thread only).
store::ProgramSettings& ownSettings();
// A check item's value, and its change written at once.
bool ownFlag(std::string_view key, bool fallback);
void setOwnFlag(std::string_view key, bool on);

} // namespace streamplayer
