#pragma once
// The last frames a stream handed to the output, kept so that the spectrum and the level
// describe what the listener hears, not what is still buffered: the readers say how many of
// the newest frames are still on their way (in the output's queue and the sound device), and
// are given what ends that far back. It holds no lock of its own; the stream's lock guards it.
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
    // The mono mix of the fftSize frames that end `unheard` frames before the newest, in -1..1
    // (missing ones are silence).
    void lastMono(std::array<float, fftSize>& mono, std::size_t unheard = 0) const;
    // Peak of the first two channels over the 20 ms that end `unheard` frames before the
    // newest: left low, right high 16 bits.
    std::uint32_t level(std::size_t unheard = 0) const;

  private:
    // Where the frame `back` frames before the newest one starts, `back` >= 1.
    std::size_t frameBefore(std::size_t back, std::size_t unheard) const;

    const int rate_;
    const int channels_;
    std::size_t frames_;  // how many frames the circle holds
    std::size_t pos_ = 0; // where the next frame goes
    std::vector<std::int16_t> samples_;
};

} // namespace audio::detail
