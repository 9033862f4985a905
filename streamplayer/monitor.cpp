#include "monitor.h"

#include "controls.h"
#include "state.h"
#include "visual_constants.h"

#include "audio/audio.h"
#include "text/characters.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <pthread.h>
#include <thread>
#include <vector>

namespace streamplayer {
namespace {

constexpr double barScale = 180.0; // FFT magnitude -> bar height
constexpr std::int32_t levelFullScale = 32768;
constexpr toolkit::Colour panelGrey = toolkit::rgb(17, 17, 17);
constexpr toolkit::Colour dividerBlack = toolkit::rgb(0, 0, 0);
constexpr int barCutLines = 22;
constexpr int barCutSpacing = 4;
constexpr int levelSecondRowY = 6;
constexpr int levelDividerLines = 101;
constexpr int levelCellWidth = 8;
constexpr std::size_t titleSkip = 13; // "StreamTitle='" in ICY metadata
constexpr std::size_t titleLength = 40;
constexpr std::string_view titleEnd = "';";
constexpr std::string_view titlePadding = "     ";
constexpr auto cyclePause = std::chrono::milliseconds(50);
// While nothing is heard the pictures stand still, and the thread sleeps until a stream is
// started, paused or freed. It still looks this often, for what the UI thread changes by
// itself: the colours.
constexpr auto restPause = std::chrono::milliseconds(250);

audio::Handle stream() {
    // Read afresh at every use: the UI thread may replace the stream between two calls.
    return state().currentStream.load();
}

// Round half to even (the default rounding mode) into a 32-bit number. Values beyond the
// 32-bit range cannot come from a real stream; they are held at the range's ends rather than
// left to an undefined conversion.
std::int32_t roundToInt32(double value) {
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded)) return 0;
    if (rounded <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (rounded >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(rounded);
}

void drawLevelRow(int y, int length, toolkit::Colour colour) {
    toolkit::fillBox(image::level, 0, y, levelFullLength, levelBarHeight, panelGrey);
    toolkit::fillBox(image::level, 0, y, length, levelBarHeight, colour);
}

void drawBarPicture(const BarPicture& bar) {
    toolkit::beginDrawing(image::bar);
    toolkit::fillBox(image::bar, 0, 0, barWidth, barHeight, panelGrey);
    toolkit::fillBox(image::bar, 0, barHeight - bar.height, barWidth, bar.height, bar.colour);
    for (int j = 0; j < barCutLines; ++j) {
        const int y = barHeight - barCutSpacing - barCutSpacing * j;
        toolkit::drawLine(image::bar, 0, y, barWidth, y, dividerBlack);
    }
    toolkit::endDrawing(image::bar);
}

void drawLevelPicture(const LevelPicture& level) {
    toolkit::beginDrawing(image::level);
    drawLevelRow(0, level.topLength, level.colour);
    drawLevelRow(levelSecondRowY, level.bottomLength, level.colour);
    const int dividerEnd = 2 * levelBarHeight + levelBarGap;
    for (int i = 0; i < levelDividerLines; ++i) {
        const int x = levelFullLength - levelCellWidth - levelCellWidth * i;
        toolkit::drawLine(image::level, x, 0, x, dividerEnd, dividerBlack);
    }
    toolkit::endDrawing(image::level);
}

LevelPicture levelPictureFor(std::uint32_t levelWord, toolkit::Colour colour) {
    const std::int32_t top = std::int32_t(levelWord >> 16 & 0xFFFF);
    const std::int32_t bottom = std::int32_t(levelWord & 0xFFFF);
    // 65535 * 380 still fits in 32 bits; the failure word gives 759 and is cut at the edge.
    return {top * levelFullLength / levelFullScale, bottom * levelFullLength / levelFullScale,
            colour};
}

// What the bars and the strip should show in this cycle, from the buffer and the stream.
struct Frame {
    std::array<BarPicture, barLastIndex + 1> bars;
    std::optional<LevelPicture> level; // only while the stream is active
};

Frame frameFor(const float* spectrumBuffer) {
    Frame frame;
    const toolkit::Colour spectrum = state().spectrumColour.load();
    for (int k = 0; k <= barLastIndex; ++k)
        frame.bars[k] = {barHeightFor(spectrumBuffer[k]), spectrum};
    if (audio::activityOf(stream()) != audio::activity::stopped)
        frame.level = levelPictureFor(audio::level(stream()), state().levelColour.load());
    return frame;
}

bool differs(const Frame& frame, const DisplayShown& shown) {
    for (int k = 0; k <= barLastIndex; ++k)
        if (shown.bars[k] != frame.bars[k]) return true;
    return frame.level && shown.level != frame.level;
}

// Draws and hands over each picture that differs from what its control shows.
void drawChanged(const Frame& frame, DisplayShown& shown) {
    for (int k = 0; k <= barLastIndex; ++k) {
        if (shown.bars[k] == frame.bars[k]) continue;
        drawBarPicture(frame.bars[k]);
        // The control keeps its own copy, so the one scratch image can serve the next bar.
        toolkit::setControlImage(control::firstBar + k, image::bar);
        shown.bars[k] = frame.bars[k];
    }
    if (!frame.level || shown.level == frame.level) return;
    drawLevelPicture(*frame.level);
    toolkit::setControlImage(control::levelStrip, image::level);
    shown.level = frame.level;
}

void showTitle() {
    if (stream() == 0) return;
    // tags() hands back a copy made inside the engine while it holds the stream, so a free on
    // the UI thread cannot pull the text from under us; a stream freed just before the call
    // simply has no tags.
    const auto metadata = audio::tags(stream(), audio::tagKind::meta);
    if (metadata) toolkit::setText(control::titleLabel, titleFromMetadata(*metadata));
}

void showElapsed() {
    const double seconds = audio::bytesToSeconds(stream(), audio::positionBytes(stream()));
    const std::string shown = elapsedText(roundToInt32(seconds));
    const bool active = audio::activityOf(stream()) != audio::activity::stopped;
    toolkit::setText(control::elapsedLabel, active ? shown : "0:00");
}

} // namespace

int barHeightFor(float magnitude) {
    const std::int32_t h = roundToInt32(std::sqrt(double(magnitude)) * barScale);
    // Beyond the image the box is cut anyway; holding h there keeps the arithmetic small.
    return h < 0 ? 0 : (h > barHeight ? barHeight : int(h));
}

void drawBar(float magnitude) {
    drawBarPicture({barHeightFor(magnitude), state().spectrumColour.load()});
}

void drawLevelStrip(std::uint32_t levelWord) {
    drawLevelPicture(levelPictureFor(levelWord, state().levelColour.load()));
}

std::string_view streamTitle(std::string_view metadata) {
    // The engine's text stands for a zero-terminated one: nothing after a zero byte counts.
    metadata = metadata.substr(0, metadata.find('\0'));
    const std::size_t skipped = text::firstCharacters(metadata, titleSkip).size();
    if (text::characterCount(metadata) <= titleSkip) return {};
    const std::string_view value = metadata.substr(skipped);
    // The title's closing apostrophe and semicolon end it; the next field is not the title.
    return value.substr(0, value.find(titleEnd));
}

std::string titleFromMetadata(std::string_view metadata) {
    const std::string_view cut = text::firstCharacters(streamTitle(metadata), titleLength);
    std::string title;
    title.reserve(cut.size() + 2 * titlePadding.size());
    title.append(titlePadding).append(cut).append(titlePadding);
    return title;
}

std::string elapsedText(int seconds) {
    const std::int64_t s = seconds;
    std::string remainder = std::to_string(s % 60);
    if (remainder.size() < 2) remainder.insert(0, 1, '0');
    return std::to_string(s / 60) + ":" + remainder;
}

namespace {

// One cycle; true when it showed pictures.
bool runCycle(float* spectrumBuffer, DisplayShown& shown) {
    // On failure the buffer keeps the last magnitudes, so the bars stand still.
    audio::fft2048(stream(), spectrumBuffer);
    const Frame frame = frameFor(spectrumBuffer);
    const bool changed = differs(frame, shown);
    // The pictures of a cycle are shown together, from this thread where the window allows, so
    // that a frame of bars alone does not wake the UI thread; each bar control still gets the
    // scratch image as it was drawn for it.
    if (changed) toolkit::runFrame([&] { drawChanged(frame, shown); });
    // After the pictures, as a label that tells the time of a frame should. Texts that a label
    // shows already are not handed over: a cycle with nothing new leaves the UI thread asleep.
    showTitle();
    showElapsed();
    return changed;
}

} // namespace

bool runMonitorCycle(float* spectrumBuffer, DisplayShown& shown) {
    return runCycle(spectrumBuffer, shown);
}

void runMonitorCycle(float* spectrumBuffer) {
    DisplayShown unknown;
    runMonitorCycle(spectrumBuffer, unknown);
}

void runMonitor(const std::atomic<bool>& stop, std::chrono::milliseconds rest) {
    std::vector<float> spectrumBuffer(spectrumBufferSize, 0.0f);
    DisplayShown shown;
    bool restSeen = false;
    while (!stop) {
        runCycle(spectrumBuffer.data(), shown);
        // The cycle after the output came to rest shows where the sound ended; then the
        // display sleeps.
        if (audio::waitForSound(restSeen ? static_cast<int>(rest.count()) : 0)) {
            restSeen = false;
            std::this_thread::sleep_for(cyclePause);
        } else {
            restSeen = true;
        }
    }
}

void monitorThread(int) {
    pthread_setname_np(pthread_self(), "monitor"); // for per-thread figures
    const std::atomic<bool> never{false};
    runMonitor(never, restPause);
}

} // namespace streamplayer
