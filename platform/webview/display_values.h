#pragma once
// What the display pages draw, from the audio engine's measures of the stream heard: the peak
// of each channel and a spectrum of as many bars as a page's design has. Plain numbers, so the
// page gets data and never text to interpret.
#include <cstdint>
#include <string>
#include <vector>

namespace webview {

inline constexpr int maxDisplayBars = 64;

struct DisplayFrame {
    int left = 0, right = 0; // 0..1000
    std::vector<int> bars;   // 0..1000 each, low to high frequencies
    bool operator==(const DisplayFrame&) const = default;
};

// Every value is on a decibel scale, 0 at the floor (silence and anything quieter) and 1000 at
// full scale: levels over 48 dB, the spectrum over 60 dB. `levelWord` is audio::level's word,
// `magnitudes` audio::fft2048's 1024 bins; the bars span about 40 Hz to 16 kHz, spaced evenly in
// pitch, each the loudest bin of its band. `bars` is cut to 0..maxDisplayBars.
DisplayFrame displayFrame(std::uint32_t levelWord, const float* magnitudes, int bars);

// The page's call for a frame: radioDisplay(left,right,[bars...]).
std::string displayCall(const DisplayFrame& frame);
// The page's call for two frames in one, the second to be drawn a frame's time after the first:
// radioDisplay(left,right,[bars...],nextLeft,nextRight,[nextBars...]).
std::string displayCall(const DisplayFrame& first, const DisplayFrame& second);
// The page's call when nothing is heard any more: radioDisplay(null).
std::string displayClearCall();

} // namespace webview
