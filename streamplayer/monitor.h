#pragma once
// The display animation thread: spectrum bars, level strip, stream title, elapsed time.
#include <cstdint>
#include <string>

namespace streamplayer {

// The thread's procedure; started once with 0, never returns.
void monitorThread(int unused);

// One cycle without the pause, on a spectrum buffer of 1,025 floats (test seam).
void runMonitorCycle(float* spectrumBuffer);

// Drawing steps, also used by tests with known inputs.
void drawBar(float magnitude);                // into the bar image
void drawLevelStrip(std::uint32_t levelWord); // into the level image
// Title label text for a metadata text; false when the label is to be left alone.
bool titleFromMetadata(const std::string& metadata, std::string& title);
std::string elapsedText(int seconds);

} // namespace streamplayer
