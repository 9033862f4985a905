#pragma once
// Standard MIDI files rendered by FluidSynth with the General MIDI SoundFont.
#include "local_file.h"
#include "pcm_source.h"

#include <memory>
#include <string>

namespace audio::detail {

// MIDI files larger than this are refused unread, as a missing file would be: real ones are
// a few hundred kilobytes, and the whole file is held in memory.
inline constexpr std::int64_t largestMidiFile = 16 * 1024 * 1024;

bool looksLikeMidi(const LocalFile& file);
// Nothing when the file is no valid MIDI file, is too large or the SoundFont cannot be loaded.
std::unique_ptr<PcmSource> openMidi(const LocalFile& file, int rate);

} // namespace audio::detail
