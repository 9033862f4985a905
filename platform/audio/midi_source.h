#pragma once
// Standard MIDI files rendered by FluidSynth with the General MIDI SoundFont.
#include "pcm_source.h"

#include <memory>
#include <string>

namespace audio::detail {

bool looksLikeMidi(const std::string& nativePath);
// Nothing when the file is no valid MIDI file or the SoundFont cannot be loaded.
std::unique_ptr<PcmSource> openMidi(const std::string& nativePath, int rate);

} // namespace audio::detail
