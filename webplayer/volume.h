#pragma once
// The web player's volume: 0..100 as the stream player counts it, the stand-in playing at that
// fraction. The mouse wheel over the window and the desktop's media controls set it; it is kept
// in webplayer.conf under $XDG_CONFIG_HOME/radioplayers/.
#include <optional>
#include <string_view>

namespace webplayer {

inline constexpr int defaultVolumeLevel = 50; // as loud as the stream player starts
inline constexpr int volumeStep = 2;          // per wheel notch, as its "Vol +" and "Vol -"

// The level the value of the settings file's "volume" key gives; defaultVolumeLevel without one,
// or when it is no whole number. A number past 100 counts as 100.
int volumeLevelOf(std::optional<std::string_view> value);

// At start-up: the stored level, given to the audio engine.
void loadVolume();
// The level, held to 0..100, given to the audio engine.
void setVolumeLevel(int level);
// The wheel's notches, volumeStep each, positive louder.
void turnVolume(int notches);

} // namespace webplayer
