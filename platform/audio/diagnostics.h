#pragma once
// Observations of the audio engine for tests and benchmarks; the programs do not need them, so
// they are not in the engine module's table: whoever asks links the engine itself
// (platform_audio_engine, or platform_audio_in_process beside a program's libraries).
#include "audio/audio.h"

#include <cstdint>
#include <optional>
#include <string>

namespace audio::diagnostics {

// Seconds from the open call to the first sample handed to the output; nothing before that.
std::optional<double> secondsToFirstOutput(Handle handle);
// Decoder threads that have not finished yet, freed streams included.
int runningWorkers();
// "sdl:<driver>" when a sound device plays, "clock" for the silent clock, "" before initialise.
std::string outputKind();
// How many times the output (the device's callback or the clock) has taken the mix so far; it
// stands still while the output rests.
std::uint64_t outputRenders();

} // namespace audio::diagnostics
