#pragma once
// Sums every playing stream into the output buffer, then applies the output volume.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace audio::detail {

class Stream;

class Mixer {
  public:
    void attach(std::shared_ptr<Stream> stream);
    // Once this returns, the output no longer touches the stream.
    void detach(const Stream* stream);
    // Fills `frames` interleaved stereo float frames. Returns whether any stream still wants the
    // output (one that plays, or waits for data to play).
    bool render(float* out, int frames, int rate, float volume);

  private:
    std::mutex lock_;
    std::vector<std::shared_ptr<Stream>> streams_;
};

} // namespace audio::detail
