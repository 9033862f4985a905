#include "volume.h"

#include "state.h"

#include "audio/audio.h"
#include "text/characters.h"
#include "text/native_files.h"

#include <algorithm>

namespace webplayer {
namespace {

constexpr std::size_t maxSettingsBytes = 64 * 1024; // one line is all it holds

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

std::string volumeFileName() {
    return text::userConfigFile("radioplayers/webplayer.conf");
}

int volumeLevelIn(std::string_view settingsText) {
    int level = defaultVolumeLevel;
    while (!settingsText.empty()) {
        const auto end = settingsText.find('\n');
        const std::string_view line = text::trimmed(settingsText.substr(0, end), " \t\r");
        settingsText =
            end == std::string_view::npos ? std::string_view() : settingsText.substr(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (text::trimmed(line.substr(0, equals), " \t") != "volume") continue;
        if (const auto value = wholeNumber(text::trimmed(line.substr(equals + 1), " \t")))
            level = std::min(*value, 100);
    }
    return level;
}

std::string volumeSettingsText(int level) {
    return "volume = " + std::to_string(level) + "\n";
}

void loadVolume() {
    const std::string name = volumeFileName();
    const auto content = name.empty() ? std::nullopt : text::readWholeFile(name, maxSettingsBytes);
    state().storedVolumeLevel = content ? volumeLevelIn(*content) : defaultVolumeLevel;
    applyLevel(state().storedVolumeLevel);
}

void setVolumeLevel(int level) {
    applyLevel(std::clamp(level, 0, 100));
}

void turnVolume(int notches) {
    // Held first: a wild count must not overflow the sum.
    setVolumeLevel(state().volumeLevel + std::clamp(notches, -100, 100) * volumeStep);
}

void saveVolume() {
    ProgramState& s = state();
    const std::string name = volumeFileName();
    if (name.empty() || s.volumeLevel == s.storedVolumeLevel) return;
    if (text::makeFolders(name) && text::replaceFile(name, volumeSettingsText(s.volumeLevel)))
        s.storedVolumeLevel = s.volumeLevel;
}

} // namespace webplayer
