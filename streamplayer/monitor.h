#pragma once
// The display animation thread: spectrum bars, level strip, stream title, elapsed time.
#include <cstdint>
#include <string>
#include <string_view>

namespace streamplayer {

// Room for one fetch of 1,024 magnitudes and one spare element.
inline constexpr int spectrumBufferSize = 1025;

// The thread's procedure; started once with 0, never returns.
void monitorThread(int unused);

// One cycle without the pause, on a spectrum buffer of spectrumBufferSize floats (test seam).
void runMonitorCycle(float* spectrumBuffer);

// Drawing steps, also used by tests with known inputs. They draw into the bar image (0) and
// the level image (2) and hand nothing to a control.
int barHeightFor(float magnitude);
void drawBar(float magnitude);
void drawLevelStrip(std::uint32_t levelWord);

// Title label text for a stream's metadata text: the characters from the 14th on, at most 40,
// between five blanks on each side. A text of 13 characters or fewer has nothing to cut, so the
// label shows the ten blanks alone.
std::string titleFromMetadata(std::string_view metadata);

// "m:ss", minutes unlimited.
std::string elapsedText(int seconds);

} // namespace streamplayer
