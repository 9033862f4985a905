#pragma once
// A stream's samples converted for the output: from the stream's 16-bit rate and channels to
// the output's stereo float at its rate, queued until the output takes them. It holds no lock
// of its own; the stream's lock guards it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SwrContext;

namespace audio::detail {

class OutputConversion {
  public:
    OutputConversion(int rate, int channels);

    // Converts `frames` interleaved frames into the queue (a new output rate sets the
    // converter up anew). False when no converter could be set up for that rate.
    bool convert(const std::int16_t* samples, std::size_t frames, int outRate);
    // Once the source has ended: queues the last frames the converter holds back. False when
    // that was done already or there is no converter.
    bool flush(int outRate);
    // Adds up to `frames` queued stereo frames into `mix`; returns how many it gave.
    std::size_t give(float* mix, std::size_t frames);
    // Drops what is queued and what the converter holds.
    void clear();

    std::size_t queuedFrames() const { return (queue_.size() - queueHead_) / 2; }
    int outRate() const { return outRate_; } // 0 before the first conversion

  private:
    const int rate_;
    const int channels_;
    std::unique_ptr<SwrContext, void (*)(SwrContext*)> converter_;
    int outRate_ = 0;
    bool flushed_ = false;
    std::vector<float> queue_; // converted, not yet handed over
    std::size_t queueHead_ = 0;
};

} // namespace audio::detail
