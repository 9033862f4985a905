#include "mixer.h"

#include "stream.h"

#include <algorithm>

namespace audio::detail {

void Mixer::attach(std::shared_ptr<Stream> stream) {
    std::lock_guard guard(lock_);
    streams_.push_back(std::move(stream));
}

void Mixer::detach(const Stream* stream) {
    std::lock_guard guard(lock_);
    std::erase_if(streams_, [&](const auto& s) { return s.get() == stream; });
}

bool Mixer::render(float* out, int frames, int rate, float volume) {
    std::fill_n(out, static_cast<std::size_t>(frames) * 2, 0.0f);
    bool wanted = false;
    {
        std::lock_guard guard(lock_);
        for (const auto& stream : streams_)
            wanted = stream->render(out, frames, rate) || wanted;
    }
    const float gain = std::clamp(volume, 0.0f, 1.0f); // NaN stays NaN: guarded below
    const float safeGain = gain == gain ? gain : 0.0f;
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i] * safeGain, -1.0f, 1.0f);
    return wanted;
}

} // namespace audio::detail
