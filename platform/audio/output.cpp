#include "output.h"

#include "mixer.h"

#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace audio::detail {

// Takes the mix every few milliseconds, as much as real time has moved on; sleeps while no
// stream wants it.
struct Output::Clock {
    std::mutex mutex;
    std::condition_variable woken;
    bool stop = false;
    bool started = false; // a stream was started since the clock last went to rest
    std::thread thread;
    ~Clock() {
        {
            std::lock_guard guard(mutex);
            stop = true;
        }
        woken.notify_all();
        if (thread.joinable()) thread.join();
    }
};

// SDL's device is paused while no stream wants it. SDL must not be paused from inside its own
// callback, which holds SDL's lock; the callback asks this thread to do it instead. The callback
// takes only `askMutex`, briefly; pausing and resuming happen under `pauseMutex`, so a start
// that comes while a pause is on its way is never lost.
struct Output::DeviceRest {
    std::mutex askMutex;
    std::condition_variable asked;
    bool restAsked = false;
    bool stop = false;
    std::mutex pauseMutex;
    bool started = false; // a stream was started since the last pause was decided
    bool paused = false;
    std::thread thread;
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
    if (rest_) {
        {
            std::lock_guard guard(rest_->askMutex);
            rest_->stop = true;
        }
        rest_->asked.notify_all();
        if (rest_->thread.joinable()) rest_->thread.join();
    }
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
    // The device is opened paused: it runs from the first start of a stream.
    rest_ = std::make_unique<DeviceRest>();
    rest_->paused = true;
    rest_->thread = std::thread([this] { restDevice(); });
    return true;
}

bool Output::render(float* out, int frames) {
    ++renders_;
    return mixer_.render(out, frames, rate_, volume_.load(std::memory_order_relaxed));
}

void Output::callback(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<Output*>(self);
    if (output->render(reinterpret_cast<float*>(stream), length / 8)) return;
    {
        std::lock_guard guard(output->rest_->askMutex);
        output->rest_->restAsked = true;
    }
    output->rest_->asked.notify_one();
}

void Output::restDevice() {
    pthread_setname_np(pthread_self(), "audio rest");
    DeviceRest& rest = *rest_;
    for (;;) {
        {
            std::unique_lock guard(rest.askMutex);
            rest.asked.wait(guard, [&] { return rest.restAsked || rest.stop; });
            if (rest.stop) return;
            rest.restAsked = false;
        }
        std::lock_guard guard(rest.pauseMutex);
        // A stream started since the device found nothing to play: it runs on, and asks again
        // should it still find nothing.
        if (rest.started) {
            rest.started = false;
            continue;
        }
        if (!rest.paused) SDL_PauseAudioDevice(device_, 1); // waits for a callback under way
        rest.paused = true;
    }
}

void Output::wake() {
    if (rest_) {
        std::lock_guard guard(rest_->pauseMutex);
        rest_->started = true;
        if (rest_->paused) SDL_PauseAudioDevice(device_, 0);
        rest_->paused = false;
    }
    if (clock_) {
        {
            std::lock_guard guard(clock_->mutex);
            clock_->started = true;
        }
        clock_->woken.notify_one();
    }
}

void Output::startClock() {
    kind_ = "clock";
    clock_ = std::make_unique<Clock>();
    clock_->thread = std::thread([this] { runClock(); });
}

void Output::runClock() {
    using namespace std::chrono;
    pthread_setname_np(pthread_self(), "audio clock");
    Clock& clock = *clock_;
    std::vector<float> buffer(static_cast<std::size_t>(deviceFrames) * 2);
    bool wanted = false; // it starts at rest: nothing can play before a stream is started
    for (;;) {
        {
            std::unique_lock guard(clock.mutex);
            if (!wanted) {
                clock.woken.wait(guard, [&] { return clock.started || clock.stop; });
                clock.started = false;
            }
            if (clock.stop) return;
        }
        // Real time counts from the start, so that a stream is taken at its own pace.
        const auto start = steady_clock::now();
        std::int64_t done = 0;
        wanted = true;
        while (wanted) {
            {
                std::unique_lock guard(clock.mutex);
                if (clock.woken.wait_for(guard, clockTick, [&] { return clock.stop; })) return;
                clock.started = false; // already running
            }
            const auto elapsed = duration_cast<microseconds>(steady_clock::now() - start);
            const std::int64_t due = elapsed.count() * rate_ / 1000000;
            // After a long hiccup (a suspended machine) the clock skips rather than races.
            if (due - done > rate_) done = due - deviceFrames;
            bool anyWanted = done >= due; // nothing due this time: no news either way
            while (done < due) {
                const int frames =
                    static_cast<int>(std::min<std::int64_t>(due - done, deviceFrames));
                anyWanted = render(buffer.data(), frames) || anyWanted;
                done += frames;
            }
            wanted = anyWanted;
        }
    }
}

} // namespace audio::detail
