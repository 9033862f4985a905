/*
 * Turns a word of channel peaks and a magnitude spectrum into whole numbers from 0 to 1000 and
 * writes them as script calls. Both measures pass through one decibel scale with different floors,
 * and the call builders only read the finished frame. No state is kept between calls.
 */
#include "display_values.h"

#include <algorithm>
#include <cmath>

namespace webview {
namespace {

constexpr double levelFloorDb = -48, spectrumFloorDb = -60;
constexpr double lowestBin = 2, highestBin = 744; // bins 2..743: about 43 Hz to 16 kHz
constexpr int bins = 1024;

int decibelScale(double fraction, double floorDb) {
    if (!(fraction > 0)) return 0;
    double db = 20 * std::log10(fraction);
    double scaled = (db - floorDb) / -floorDb;
    return int(std::lround(std::clamp(scaled, 0.0, 1.0) * 1000));
}

int levelOf(std::uint32_t peak) {
    return decibelScale(double(std::min<std::uint32_t>(peak, 32768)) / 32768, levelFloorDb);
}

std::vector<int> barsOf(const float* magnitudes, int count) {
    std::vector<int> out;
    out.reserve(std::size_t(count));
    int lo = int(lowestBin);
    for (int i = 0; i < count; ++i) {
        double edge = lowestBin * std::pow(highestBin / lowestBin, double(i + 1) / count);
        // A band gets at least one bin even where rounding leaves none: with 64 bars the first
        // edge is 2.19, rounded to 2, so hi becomes 3. Line by line, lo stays below bins, which
        // keeps the clamp's bounds in order.
        int hi = std::clamp(int(std::lround(edge)), lo + 1, bins);
        float loudest = 0;
        for (int k = std::min(lo, bins - 1); k < hi; ++k)
            loudest = std::max(loudest, magnitudes[k]);
        out.push_back(decibelScale(loudest, spectrumFloorDb));
        lo = std::min(hi, bins - 1);
    }
    return out;
}

// left,right,[bars...]
std::string arguments(const DisplayFrame& frame) {
    std::string out = std::to_string(frame.left) + "," + std::to_string(frame.right) + ",[";
    for (std::size_t i = 0; i < frame.bars.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(frame.bars[i]);
    }
    return out + "]";
}

} // namespace

DisplayFrame displayFrame(std::uint32_t levelWord, const float* magnitudes, int bars) {
    DisplayFrame frame;
    frame.left = levelOf(levelWord & 0xFFFF);
    frame.right = levelOf(levelWord >> 16);
    frame.bars = barsOf(magnitudes, std::clamp(bars, 0, maxDisplayBars));
    return frame;
}

std::string displayCall(const DisplayFrame& frame) {
    return "radioDisplay(" + arguments(frame) + ")";
}

std::string displayCall(const DisplayFrame& first, const DisplayFrame& second) {
    return "radioDisplay(" + arguments(first) + "," + arguments(second) + ")";
}

std::string displayClearCall() {
    return "radioDisplay(null)";
}

} // namespace webview
