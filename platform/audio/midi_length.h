#pragma once
// Playing time of a Standard MIDI File, from its tempo map and its last event.
#include <optional>
#include <string_view>

namespace audio::detail {

struct MidiLength {
    double seconds = 0;
    long long lastTick = 0;
};

// Nothing when the bytes are no well-formed Standard MIDI File.
std::optional<MidiLength> midiLength(std::string_view file);

} // namespace audio::detail
