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

// Takes the mix as real time moves on; sleeps while no stream wants it. Whoever measures what
// has played (a display reading the spectrum or the level) first brings the mix up to now, so
// the clock's own thread wakes only when nobody has looked for a while.
struct Output::Clock {
    std::mutex mutex;
    std::condition_variable woken;
    bool stop = false;
    bool started = false; // a stream was started since the clock last went to rest
    std::thread thread;
    // What has been taken so far, for the thread and the readers alike.
    std::mutex takeMutex;
    bool running = false;
    std::chrono::steady_clock::time_point start; // real time counts from here
    std::chrono::steady_clock::time_point lastTake;
    std::int64_t done = 0;
    std::vector<float> buffer;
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
// With no sound card the mix is taken by a clock. A display reads 20 times a second and takes
// the mix itself before each reading, so it never sees the same sound twice; the clock's own
// turn comes once nobody has taken the mix for two display frames, and keeps positions and
// stream ends moving while nobody reads.
constexpr auto clockTick = std::chrono::milliseconds(100);
// A reading this soon after the last take finds practically the same sound: it takes nothing,
// rather than a sliver of a few frames.
constexpr auto readerStep = std::chrono::milliseconds(5);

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
    clock_->buffer.resize(static_cast<std::size_t>(deviceFrames) * 2);
    clock_->thread = std::thread([this] { runClock(); });
}

// Takes what real time has brought since the last take, in device-sized parts; false when no
// stream wants more. Under the clock's take mutex.
bool Output::takeDue() {
    using namespace std::chrono;
    Clock& clock = *clock_;
    const auto now = steady_clock::now();
    clock.lastTake = now;
    const auto elapsed = duration_cast<microseconds>(now - clock.start);
    const std::int64_t due = elapsed.count() * rate_ / 1000000;
    // After a long hiccup (a suspended machine) the clock skips rather than races.
    if (due - clock.done > rate_) clock.done = due - deviceFrames;
    bool anyWanted = clock.done >= due; // nothing due this time: no news either way
    while (clock.done < due) {
        const int frames = static_cast<int>(std::min<std::int64_t>(due - clock.done, deviceFrames));
        anyWanted = render(clock.buffer.data(), frames) || anyWanted;
        clock.done += frames;
    }
    return anyWanted;
}

void Output::catchUp() {
    if (!clock_) return;
    Clock& clock = *clock_;
    std::lock_guard take(clock.takeMutex);
    if (!clock.running || std::chrono::steady_clock::now() - clock.lastTake < readerStep) return;
    takeDue();
}

void Output::runClock() {
    using namespace std::chrono;
    pthread_setname_np(pthread_self(), "audio clock");
    Clock& clock = *clock_;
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
        if (!wanted) {
            std::lock_guard take(clock.takeMutex);
            clock.running = true;
            clock.start = clock.lastTake = steady_clock::now();
            clock.done = 0;
        }
        wanted = true;
        while (wanted) {
            steady_clock::time_point next;
            {
                std::lock_guard take(clock.takeMutex);
                next = clock.lastTake + clockTick;
            }
            {
                std::unique_lock guard(clock.mutex);
                if (clock.woken.wait_until(guard, next, [&] { return clock.stop; })) return;
                clock.started = false; // already running
            }
            std::lock_guard take(clock.takeMutex);
            // A reader took the mix meanwhile: the turn moves on from its take.
            if (steady_clock::now() - clock.lastTake < clockTick) continue;
            wanted = takeDue();
            clock.running = wanted;
        }
    }
}

} // namespace audio::detail
