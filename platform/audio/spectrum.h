#pragma once
// Hann-windowed 2048-point real FFT. Magnitudes are scaled by 4/2048 (twice the inverse of the
// window's sum), so a full-scale sine (amplitude 1.0) at the centre of bin k reads 1.0 at k.
#include <array>

namespace audio::detail {

inline constexpr int fftSize = 2048;

void spectrum2048(const std::array<float, fftSize>& samples, float* magnitudes1024);

} // namespace audio::detail
