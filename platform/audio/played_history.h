#pragma once
// The last frames a stream handed to the output, kept so that the spectrum and the level
// describe what the listener hears, not what is still buffered. It holds no lock of its own;
// the stream's lock guards it.
#include "spectrum.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio::detail {

class PlayedHistory {
  public:
    PlayedHistory(int rate, int channels);

    // Appends frames just handed to the output, dropping the oldest.
    void remember(const std::int16_t* samples, std::size_t frames);
    // The mono mix of the last fftSize frames, in -1..1 (missing ones are silence).
    void lastMono(std::array<float, fftSize>& mono) const;
    // Peak of the first two channels over the last 20 ms: left low, right high 16 bits.
    std::uint32_t level() const;

  private:
    const int rate_;
    const int channels_;
    std::size_t frames_;  // how many frames the circle holds
    std::size_t pos_ = 0; // where the next frame goes
    std::vector<std::int16_t> samples_;
};

} // namespace audio::detail
