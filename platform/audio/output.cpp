#include "output.h"

#include "mixer.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace audio::detail {

// Takes the mix every few milliseconds, as much as real time has moved on.
struct Output::Clock {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Clock() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

namespace {
constexpr int deviceFrames = 1024; // about 23 ms at 44.1 kHz: a quick start, few wake-ups
// With no sound card the mix is taken by a clock; nothing is heard, so nothing is gained by
// waking more often than the display reads what has played.
constexpr auto clockTick = std::chrono::milliseconds(25);

// The sound server lists the stream under the program's own name (its file name, which is
// also its launcher entry and icon name), as music. Defaults only: the user's SDL_* settings
// in the environment win.
void nameTheStream() {
    const char* program = program_invocation_short_name;
    if (!program || !*program) return;
    SDL_SetHintWithPriority(SDL_HINT_APP_NAME, program, SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_APP_NAME, program, SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, program, SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "music", SDL_HINT_DEFAULT);
}
} // namespace

Output::Output(Mixer& mixer, const std::atomic<float>& volume) : mixer_(mixer), volume_(volume) {}

Output::~Output() {
    if (device_) SDL_CloseAudioDevice(device_);
    clock_.reset();
}

bool Output::open(int device, int rate) {
    if (open_) return true;
    rate_ = rate > 0 ? rate : 44100;
    if (device == 0 || !openDevice(device)) startClock();
    open_ = true;
    return true;
}

bool Output::openDevice(int device) {
    nameTheStream();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's dummy driver paces itself in whole milliseconds; our own clock is exact.
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* name = nullptr;
    if (device > 0) {
        name = SDL_GetAudioDeviceName(device - 1, 0);
        if (!name) return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = deviceFrames;
    want.callback = &Output::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0); // SDL converts for the device
    if (!device_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    kind_ = std::string("sdl:") + driver;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Output::callback(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<Output*>(self);
    output->mixer_.render(reinterpret_cast<float*>(stream), length / 8, output->rate_,
                          output->volume_.load(std::memory_order_relaxed));
}

void Output::startClock() {
    kind_ = "clock";
    clock_ = std::make_unique<Clock>();
    clock_->thread = std::thread([this, stop = &clock_->stop] {
        using namespace std::chrono;
        std::vector<float> buffer(static_cast<std::size_t>(deviceFrames) * 2);
        const auto start = steady_clock::now();
        std::int64_t done = 0;
        while (!stop->load()) {
            std::this_thread::sleep_for(clockTick);
            const auto elapsed = duration_cast<microseconds>(steady_clock::now() - start);
            const std::int64_t due = elapsed.count() * rate_ / 1000000;
            // After a long hiccup (a suspended machine) the clock skips rather than races.
            if (due - done > rate_) done = due - deviceFrames;
            while (done < due) {
                const int frames =
                    static_cast<int>(std::min<std::int64_t>(due - done, deviceFrames));
                mixer_.render(buffer.data(), frames, rate_,
                              volume_.load(std::memory_order_relaxed));
                done += frames;
            }
        }
    });
}

} // namespace audio::detail
