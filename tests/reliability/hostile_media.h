#pragma once
// Media files that are damaged, empty, lying or not media at all, as a user's music folder
// may hold them. Made by the tests, the same bytes every run.
#include <cstddef>
#include <string>
#include <vector>

namespace reliability {

struct HostileFile {
    std::string name;  // ends in .mp3, .wav or .mid, so that the player lists it
    std::string bytes; // the content; unused for a folder
    bool folder = false;
};

std::vector<HostileFile> hostileMediaFiles();

// A playable WAV of this many seconds (16-bit stereo 44.1 kHz, quiet).
std::string goodWav(double seconds);

// `size` bytes of noise, the same for the same seed.
std::string randomBytes(std::size_t size, unsigned seed);

// Writes the file (or makes the folder) under `folder`.
void put(const std::string& folder, const HostileFile& file);

} // namespace reliability
