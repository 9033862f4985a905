#include "sample_ring.h"

#include <algorithm>

namespace audio::detail {

SampleRing::SampleRing(std::size_t samples, int channels)
    : samples_(samples), channels_(static_cast<std::size_t>(channels)) {}

std::size_t SampleRing::write(const std::int16_t* samples, std::size_t count) {
    const std::size_t tail = (head_ + fill_) % samples_.size();
    const std::size_t run = std::min(samples_.size() - fill_, samples_.size() - tail);
    const std::size_t n = std::min(run, count);
    std::copy_n(samples, n, samples_.data() + tail);
    fill_ += n;
    return n;
}

void SampleRing::consume(std::size_t frames) {
    head_ = (head_ + frames * channels_) % samples_.size();
    fill_ -= frames * channels_;
}

} // namespace audio::detail
