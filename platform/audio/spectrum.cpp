#include "spectrum.h"

#include <cmath>
#include <complex>
#include <fftw3.h>
#include <memory>
#include <mutex>
#include <numbers>

namespace audio::detail {
namespace {

// FFTW planning is not thread-safe and execution on one plan's own buffers is not either, so
// one plan with its buffers serves every call under one lock; a 2048-point FFT takes
// microseconds.
struct Transform {
    std::mutex lock;
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
    std::array<float, fftSize> window{};

    Transform() {
        input = static_cast<float*>(fftwf_malloc(sizeof(float) * fftSize));
        output =
            static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (fftSize / 2 + 1)));
        plan = fftwf_plan_dft_r2c_1d(fftSize, input, output, FFTW_ESTIMATE);
        for (int n = 0; n < fftSize; ++n)
            window[n] = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * n / fftSize);
    }
};

Transform& transform() {
    // Never destroyed: a monitor thread may still measure while the process exits.
    static Transform* instance = new Transform;
    return *instance;
}

} // namespace

void spectrum2048(const std::array<float, fftSize>& samples, float* magnitudes1024) {
    Transform& t = transform();
    constexpr float scale = 4.0f / fftSize;
    std::lock_guard guard(t.lock);
    for (int n = 0; n < fftSize; ++n)
        t.input[n] = samples[n] * t.window[n];
    fftwf_execute(t.plan);
    for (int k = 0; k < fftSize / 2; ++k)
        magnitudes1024[k] = std::hypot(t.output[k][0], t.output[k][1]) * scale;
}

} // namespace audio::detail
