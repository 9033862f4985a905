#pragma once
// The display animation thread: spectrum bars, level strip, stream title, elapsed time.
#include "visual_constants.h"

#include "toolkit/toolkit.h"

#include <array>
#include <atomic>
#include <chrono>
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
// The same until `stop` holds, looking again every `restPause` while nothing is heard (test
// seam; the thread looks every quarter of a second). It ends within one rest pause of `stop`,
// or at once when a stream is started, paused or freed after it.
void runMonitor(const std::atomic<bool>& stop, std::chrono::milliseconds restPause);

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

// The title a stream's metadata text announces: the characters from the 14th on (after
// "StreamTitle='"), up to its closing "';", or to the text's end (or a zero byte) when it has
// none. A text of 13 characters or fewer announces nothing.
std::string_view streamTitle(std::string_view metadata);
// Title label text for a stream's metadata text: at most 40 characters of its streamTitle,
// between five blanks on each side; the ten blanks alone when it announces nothing.
std::string titleFromMetadata(std::string_view metadata);

// "m:ss", minutes unlimited.
std::string elapsedText(int seconds);

} // namespace streamplayer
