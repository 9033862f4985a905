#pragma once
// Decoded samples on their way from a stream's worker to the output: a fixed circle of
// interleaved 16-bit samples, written at its tail and taken from its head. It holds no lock of
// its own; the stream's lock guards it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio::detail {

class SampleRing {
  public:
    SampleRing(std::size_t samples, int channels);

    std::size_t size() const { return samples_.size(); } // in samples
    std::size_t fill() const { return fill_; }           // in samples
    std::size_t room() const { return samples_.size() - fill_; }
    std::size_t frames() const { return fill_ / channels_; }
    // The worker refills in batches of a quarter of the ring, not a chunk a time.
    std::size_t refillBatch() const { return samples_.size() / 4; }

    // Copies what fits in one run behind the tail (up to the ring's end or its head); returns
    // how many samples went in.
    std::size_t write(const std::int16_t* samples, std::size_t count);
    // The frames at the head, and how many of them lie in one run before the ring's end.
    const std::int16_t* head() const { return samples_.data() + head_; }
    std::size_t headRunFrames() const { return (samples_.size() - head_) / channels_; }
    // Takes `frames` from the head (no more than headRunFrames()).
    void consume(std::size_t frames);
    void clear() { head_ = fill_ = 0; }

  private:
    std::vector<std::int16_t> samples_;
    const std::size_t channels_;
    std::size_t head_ = 0, fill_ = 0; // in samples
};

} // namespace audio::detail
