#include "output_conversion.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace audio::detail {
namespace {

// Handed-over frames are cut from the front of the queue once this many samples have gone.
constexpr std::size_t compactAfterSamples = 8192;

void freeConverter(SwrContext* s) {
    swr_free(&s);
}

} // namespace

OutputConversion::OutputConversion(int rate, int channels)
    : rate_(rate), channels_(channels), converter_(nullptr, &freeConverter) {}

bool OutputConversion::convert(const std::int16_t* samples, std::size_t frames, int outRate) {
    if (!converter_ || outRate_ != outRate) {
        AVChannelLayout in{}, out{};
        av_channel_layout_default(&in, channels_);
        av_channel_layout_default(&out, 2);
        SwrContext* swr = nullptr;
        const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, outRate, &in,
                                          AV_SAMPLE_FMT_S16, rate_, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        converter_.reset(swr);
        // Mono goes to both speakers at its own level, not 3 dB down as a centre channel.
        static constexpr double monoToBoth[2] = {1.0, 1.0};
        if (r >= 0 && channels_ == 1) swr_set_matrix(swr, monoToBoth, 1);
        if (r < 0 || swr_init(swr) < 0) {
            converter_.reset();
            return false;
        }
        outRate_ = outRate;
    }
    const int room = swr_get_out_samples(converter_.get(), static_cast<int>(frames));
    if (room <= 0) return frames > 0;
    const std::size_t end = queue_.size();
    queue_.resize(end + static_cast<std::size_t>(room) * 2);
    std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(queue_.data() + end)};
    const std::uint8_t* src[1] = {frames ? reinterpret_cast<const std::uint8_t*>(samples)
                                         : nullptr};
    const int got =
        swr_convert(converter_.get(), dst, room, frames ? src : nullptr, static_cast<int>(frames));
    queue_.resize(end + static_cast<std::size_t>(std::max(got, 0)) * 2);
    return true;
}

bool OutputConversion::flush(int outRate) {
    if (flushed_ || !converter_) return false;
    convert(nullptr, 0, outRate);
    flushed_ = true;
    return true;
}

std::size_t OutputConversion::give(float* mix, std::size_t frames) {
    const std::size_t give = std::min(frames, queuedFrames());
    const float* from = queue_.data() + queueHead_;
    for (std::size_t i = 0; i < give * 2; ++i)
        mix[i] += from[i];
    queueHead_ += give * 2;
    if (queueHead_ == queue_.size()) {
        queue_.clear();
        queueHead_ = 0;
    } else if (queueHead_ > compactAfterSamples) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
        queueHead_ = 0;
    }
    return give;
}

void OutputConversion::clear() {
    queue_.clear();
    queueHead_ = 0;
    if (converter_) swr_init(converter_.get()); // drops what the converter holds
    flushed_ = false;
}

} // namespace audio::detail
