#pragma once
// The display animation thread: spectrum bars, level strip, stream title, elapsed time.
#include "visual_constants.h"

#include "toolkit/toolkit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace streamplayer {

// Room for one fetch of 1,024 magnitudes and one spare element.
inline constexpr int spectrumBufferSize = 1025;

// What a bar shows: its height and colour decide every pixel.
struct BarPicture {
    int height = 0;
    toolkit::Colour colour = 0;
    bool operator==(const BarPicture&) const = default;
};
// What the level strip shows: its two lengths and colour decide every pixel.
struct LevelPicture {
    std::int32_t topLength = 0, bottomLength = 0;
    toolkit::Colour colour = 0;
    bool operator==(const LevelPicture&) const = default;
};
// The pictures one monitor has handed to the bars and the level strip, which no one else
// draws: a picture that equals what its control shows already is neither drawn nor handed over.
// Empty at first, so the first cycle draws everything.
struct DisplayShown {
    std::array<std::optional<BarPicture>, barLastIndex + 1> bars;
    std::optional<LevelPicture> level;
};

// The thread's procedure; started once with 0, never returns.
void monitorThread(int unused);

// One cycle without the pause, on a spectrum buffer of spectrumBufferSize floats (test seam).
// Returns whether it drew a picture. The one-argument form knows nothing of what the controls
// show and draws everything.
bool runMonitorCycle(float* spectrumBuffer, DisplayShown& shown);
void runMonitorCycle(float* spectrumBuffer);

// Drawing steps, also used by tests with known inputs. They draw into the bar image (0) and
// the level image (2) and hand nothing to a control. The colours are read at each use.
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
