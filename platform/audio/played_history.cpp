#include "played_history.h"

#include <algorithm>
#include <cstdlib>

namespace audio::detail {

namespace {
// The most that can be on its way to the listener: the output's queue and a sound server's
// buffer hold a good deal less than this.
constexpr int unheardSecondsMax = 1;
} // namespace

PlayedHistory::PlayedHistory(int rate, int channels)
    // The 2048 frames of the spectrum (more than the 20 ms of the level), behind what is still
    // on its way.
    : rate_(rate), channels_(channels),
      frames_(std::max<std::size_t>(fftSize, static_cast<std::size_t>(rate / 50 + 1)) +
              static_cast<std::size_t>(std::max(rate, 1)) * unheardSecondsMax) {
    samples_.assign(frames_ * channels_, 0);
}

void PlayedHistory::remember(const std::int16_t* samples, std::size_t frames) {
    // In runs up to the history's end, each run copied whole: the output hands over some
    // thousand frames or more at a time.
    while (frames > 0) {
        const std::size_t run = std::min(frames, frames_ - pos_);
        std::copy_n(samples, run * channels_, &samples_[pos_ * channels_]);
        samples += run * channels_;
        frames -= run;
        pos_ += run;
        if (pos_ == frames_) pos_ = 0;
    }
}

std::size_t PlayedHistory::frameBefore(std::size_t back, std::size_t unheard) const {
    const std::size_t most = frames_ - std::max<std::size_t>(fftSize, rate_ / 50 + 1);
    return (pos_ + 2 * frames_ - std::min(unheard, most) - back) % frames_;
}

void PlayedHistory::lastMono(std::array<float, fftSize>& mono, std::size_t unheard) const {
    std::size_t frame = frameBefore(fftSize, unheard);
    for (int n = 0; n < fftSize; ++n) {
        int sum = 0;
        for (int c = 0; c < channels_; ++c)
            sum += samples_[frame * channels_ + c];
        mono[n] = static_cast<float>(sum) / (32768.0f * channels_);
        if (++frame == frames_) frame = 0;
    }
}

std::uint32_t PlayedHistory::level(std::size_t unheard) const {
    const std::size_t frames = std::max(1, rate_ / 50);
    std::size_t frame = frameBefore(frames, unheard);
    std::uint32_t left = 0, right = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        const std::int16_t* f = &samples_[frame * channels_];
        left = std::max<std::uint32_t>(left, std::abs(static_cast<int>(f[0])));
        right =
            std::max<std::uint32_t>(right, std::abs(static_cast<int>(f[channels_ > 1 ? 1 : 0])));
        if (++frame == frames_) frame = 0;
    }
    return left | (right << 16);
}

} // namespace audio::detail
