#pragma once
// Audio made by the tests themselves, so no binary fixtures are kept.
#include "files.h"

#include <string>

namespace radiotest {

// MP3 bytes: a sine of `seconds` at `frequency` Hz, constant `kbps`, 44.1 kHz, made once per
// process with the ffmpeg CLI. Bare frames, no ID3 or Xing header, so the bytes loop cleanly.
std::string sineMp3(double seconds = 2.0, int frequency = 440, int kbps = 128, int channels = 2);

// A 16-bit PCM WAV file's bytes: a sine at `amplitude` (1.0 = full scale) on every channel.
std::string sineWav(double seconds, double frequency, int rate = 44100, int channels = 2,
                    double amplitude = 1.0);

// A 128-byte ID3v1 block with the given fields (cut or zero-padded to their widths).
std::string id3v1Block(const std::string& title, const std::string& artist,
                       const std::string& year);

// A Standard MIDI File (format 0) that plays `notes` quarter notes at `bpm`, then ends.
std::string smallMidi(int notes = 4, int bpm = 120);

} // namespace radiotest
