#include "volume.h"

#include "settings_file.h"
#include "state.h"

#include "audio/audio.h"

#include <algorithm>

namespace webplayer {
namespace {

// Digits only; a long run of them is simply "past 100".
std::optional<int> wholeNumber(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min(value * 10 + (c - '0'), 1000);
    }
    return value;
}

void applyLevel(int level) {
    state().volumeLevel = level;
    audio::setVolume(static_cast<float>(level / 100.0));
}

} // namespace

int volumeLevelOf(std::optional<std::string_view> value) {
    const auto level = value ? wholeNumber(*value) : std::nullopt;
    return level ? std::min(*level, 100) : defaultVolumeLevel;
}

void loadVolume() {
    state().storedVolumeLevel = volumeLevelOf(readSettings().value(settingKey::volume));
    applyLevel(state().storedVolumeLevel);
}

void setVolumeLevel(int level) {
    applyLevel(std::clamp(level, 0, 100));
}

void turnVolume(int notches) {
    // Held first: a wild count must not overflow the sum.
    setVolumeLevel(state().volumeLevel + std::clamp(notches, -100, 100) * volumeStep);
}

} // namespace webplayer
