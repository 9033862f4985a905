// The output: SDL's device, or the silent clock, and their rest while no stream wants them.
//
// Lock order
// - The clock's two mutexes are never held together: `mutex` only for its thread's sleep and
//   what wakes it (a start, the stop), `takeMutex` for what has been taken of the mix. Its
//   thread and wake() take one, let it go, then take the other.
// - `takeMutex` comes first of the locks a take meets: under it the mix is rendered (the
//   mixer's lock, then each Stream::lock_) and a start or rest is told (soundMutex_). No lock
//   that a stream or the mixer holds is ever held while it is taken.
// - Neither is ever held together with the toolkit's frame lock: a display brings the mix up
//   to now (catchUp) and reads the stream before its frame's pictures go out.
#include "output.h"

#include "alsa_messages.h"
#include "mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace audio::detail {

// Takes the mix as real time moves on; sleeps while no stream wants it. Whoever measures what
// has played (a display reading the spectrum or the level) first brings the mix up to now, so
// the clock's own thread wakes only to see whether somebody still looks, and takes the mix
// itself once nobody has for a while.
struct Output::Clock {
    std::mutex mutex;
    std::condition_variable woken;
    bool stop = false;
    bool started = false; // a stream was started since the thread last looked
    std::thread thread;
    // What has been taken so far, for the thread and the readers alike.
    std::mutex takeMutex;
    bool running = false;
    std::chrono::steady_clock::time_point start; // real time counts from here
    std::chrono::steady_clock::time_point lastTake;
    std::int64_t done = 0;
    std::uint64_t readerTakes = 0; // takes by readers, counted so the thread sees one is about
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

// SDL's device is closed while no stream wants it: a paused SDL device still feeds the sound
// server silence, which keeps the server and its sink waking as if music played. Closing waits
// for the callback, so the callback asks this thread to do it instead; it takes only
// `askMutex`, briefly. Opening and closing happen under `deviceMutex`, so a start that comes
// while a close is on its way is never lost.
struct Output::DeviceRest {
    std::mutex askMutex;
    std::condition_variable asked;
    bool restAsked = false;
    bool stop = false;
    std::atomic<bool> dropAsked{false}; // what the device holds need not be heard
    std::atomic<int> quietFrames{0};    // taken since a stream last wanted the device
    std::mutex deviceMutex;
    bool started = false; // a stream was started since the last close was decided
    std::thread thread;
    // Where the listener is in what the device was given: a clock that runs at the device's
    // rate, drawn gently towards the estimate each hand-over gives, so that the callback's own
    // unevenness does not make the display jump back and forth.
    std::mutex heardMutex;
    std::int64_t handed = 0; // frames given to the device since it opened
    bool anchored = false;
    double heardAtAnchor = 0;
    std::chrono::steady_clock::time_point anchor;
};

namespace {
// About 186 ms at 44.1 kHz. Through PulseAudio the stream then asks for what media players ask
// for (the server reports some 110 ms buffered ahead of its sink, mpv's 100 ms), and the
// server, its sink and our audio thread wake some 14 to 30 times a second (half a buffer as
// small wakes them 40 to 80 times). What this delays is made up for: the display looks behind
// what the device still holds, and a new station finds the device closed and opens it afresh,
// with nothing queued before its first sound.
constexpr int deviceFrames = 8192;
// The buffer of the device opened at start-up only to see that it opens.
constexpr int checkFrames = 256;
// The clock's part size.
constexpr int clockFrames = 1024;
// With no sound card the mix is taken by a clock. A display reads 20 times a second and takes
// the mix itself before each reading, so it never sees the same sound twice; the clock's own
// turn comes once nobody has taken the mix for two display frames, and keeps positions and
// stream ends moving while nobody reads.
constexpr auto clockTick = std::chrono::milliseconds(100);
// While a reader takes the mix the clock's thread only looks this often whether it still does:
// a display that stops reading leaves the mix at most this far behind, caught up at once.
constexpr auto readerWatch = std::chrono::milliseconds(500);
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
    stopDevice();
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
    const QuietAlsaSearch quietWithoutCard;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's dummy driver paces itself in whole milliseconds; our own clock is exact.
    if (!driver || std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (device > 0) {
        const char* name = SDL_GetAudioDeviceName(device - 1, 0);
        if (!name) return false;
        deviceName_ = name;
        namedDevice_ = true;
    }
    if (!deviceOpens()) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rest_ = std::make_unique<DeviceRest>();
    kind_ = std::string("sdl:") + driver;
    rest_->thread = std::thread([this] { restDevice(); });
    return true;
}

// Whether the device opens, so that the output can fall back to the silent clock when it does
// not; it then rests until the first start of a stream. A close waits for the device's thread,
// which sleeps a buffer at a time: the check asks for a small buffer and plays nothing, so that
// it costs the engine's load (and the first station clicked at launch) the open alone.
bool Output::deviceOpens() const {
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = checkFrames;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID check = SDL_OpenAudioDevice(
        namedDevice_ ? deviceName_.c_str() : nullptr, 0, &want, &have, 0); // queued: silence
    if (!check) return false;
    SDL_CloseAudioDevice(check);
    return true;
}

// Under deviceMutex once the rest thread runs. The device plays from here on.
bool Output::startDevice() {
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = deviceFrames;
    want.callback = &Output::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts for the device.
    device_ = SDL_OpenAudioDevice(namedDevice_ ? deviceName_.c_str() : nullptr, 0, &want, &have, 0);
    if (!device_) return false;
    deviceFrames_ = have.samples > 0 ? have.samples : deviceFrames;
    rest_->quietFrames = 0;
    SDL_PauseAudioDevice(device_, 0);
    setRunning(true);
    return true;
}

// Under deviceMutex once the rest thread runs. What the device still holds is dropped.
void Output::stopDevice() {
    if (device_) SDL_CloseAudioDevice(device_); // waits for a callback under way
    device_ = 0;
    if (!rest_) return;
    setRunning(false);
    std::lock_guard guard(rest_->heardMutex);
    rest_->handed = 0;
    rest_->anchored = false;
}

bool Output::render(float* out, int frames) {
    ++renders_;
    return mixer_.render(out, frames, rate_, volume_.load(std::memory_order_relaxed));
}

void Output::callback(void* self, unsigned char* stream, int length) {
    auto* output = static_cast<Output*>(self);
    const int frames = length / 8;
    const bool wanted = output->render(reinterpret_cast<float*>(stream), frames);
    DeviceRest& rest = *output->rest_;
    output->handOver(frames);
    if (wanted) {
        rest.quietFrames = 0;
        return;
    }
    // The device rests once the last sound it was given has been heard (it holds about one
    // buffer), or at once when that sound need not be heard.
    const int quiet = rest.quietFrames += frames;
    if (!rest.dropAsked && quiet < 2 * output->deviceFrames_) return;
    {
        std::lock_guard guard(rest.askMutex);
        rest.restAsked = true;
    }
    rest.asked.notify_one();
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
        std::lock_guard guard(rest.deviceMutex);
        // A stream started since the device found nothing to play: it runs on, and asks again
        // should it still find nothing.
        if (rest.started) {
            rest.started = false;
            continue;
        }
        rest.dropAsked = false;
        stopDevice();
    }
}

void Output::wake() {
    if (rest_) {
        std::lock_guard guard(rest_->deviceMutex);
        rest_->started = true;
        rest_->dropAsked = false;
        if (!device_) startDevice(); // a device that cannot open now is tried at the next start
    }
    if (clock_) {
        Clock& clock = *clock_;
        {
            std::lock_guard take(clock.takeMutex);
            if (!clock.running) {
                // Real time counts from this start: nothing played while the clock rested.
                clock.running = true;
                clock.start = clock.lastTake = std::chrono::steady_clock::now();
                clock.done = 0;
                setRunning(true);
            }
        }
        {
            std::lock_guard guard(clock.mutex);
            clock.started = true;
        }
        clock.woken.notify_one();
    }
}

void Output::dropQueued() {
    if (rest_) rest_->dropAsked = true;
}

// Under the lock of whatever decided it (the device's or the clock's), so that a start and a
// rest decided at once are told in the order they were made.
void Output::setRunning(bool running) {
    if (running_.exchange(running) != running) noteChange();
}

void Output::noteChange() {
    {
        std::lock_guard guard(soundMutex_);
        ++changes_;
    }
    soundChanged_.notify_all();
}

bool Output::waitForSound(std::chrono::milliseconds most) {
    std::unique_lock guard(soundMutex_);
    if (running_ || most.count() <= 0) return running_;
    const std::uint64_t seen = changes_;
    soundChanged_.wait_for(guard, most, [&] { return running_ || changes_ != seen; });
    return running_;
}

// A sound server asks for the next buffer while it still holds part of the one before:
// measured through PulseAudio (its sink's monitor against our hand-over), what the device
// takes is heard from about half a buffer later, and its last frame one and a half.
void Output::handOver(int frames) {
    DeviceRest& rest = *rest_;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard guard(rest.heardMutex);
    rest.handed += frames;
    const double held = deviceFrames_.load() * 1.5;
    const double estimate = static_cast<double>(rest.handed) - held;
    const double predicted =
        rest.heardAtAnchor + std::chrono::duration<double>(now - rest.anchor).count() * rate_;
    // A clock far off (the first hand-over, a stall of the server) starts again from here.
    rest.heardAtAnchor = rest.anchored && std::abs(estimate - predicted) < 2 * held
                             ? predicted + (estimate - predicted) / 8
                             : estimate;
    rest.anchored = true;
    rest.anchor = now;
}

std::size_t Output::unheardFrames() const {
    if (!rest_) return 0;
    DeviceRest& rest = *rest_;
    std::lock_guard guard(rest.heardMutex);
    if (!rest.anchored) return 0;
    const double heard =
        rest.heardAtAnchor +
        std::chrono::duration<double>(std::chrono::steady_clock::now() - rest.anchor).count() *
            rate_;
    const double unheard = static_cast<double>(rest.handed) - std::max(heard, 0.0);
    return unheard <= 0 ? 0 : static_cast<std::size_t>(unheard);
}

void Output::startClock() {
    kind_ = "clock";
    clock_ = std::make_unique<Clock>();
    clock_->buffer.resize(static_cast<std::size_t>(clockFrames) * 2);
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
    if (due - clock.done > rate_) clock.done = due - clockFrames;
    bool anyWanted = clock.done >= due; // nothing due this time: no news either way
    while (clock.done < due) {
        const int frames = static_cast<int>(std::min<std::int64_t>(due - clock.done, clockFrames));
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
    ++clock.readerTakes;
    if (takeDue()) return;
    // No stream wants the mix any more: the clock rests until the next start, however often a
    // display still reads.
    clock.running = false;
    setRunning(false);
}

void Output::runClock() {
    using namespace std::chrono;
    pthread_setname_np(pthread_self(), "audio clock");
    Clock& clock = *clock_;
    std::uint64_t readerTakesSeen = 0;
    for (;;) {
        bool running;
        steady_clock::time_point next;
        {
            std::lock_guard take(clock.takeMutex);
            running = clock.running;
            const bool readerAbout = clock.readerTakes != readerTakesSeen;
            readerTakesSeen = clock.readerTakes;
            next = clock.lastTake + (readerAbout ? readerWatch : clockTick);
        }
        bool started = false;
        {
            std::unique_lock guard(clock.mutex);
            const auto woken = [&] { return clock.stop || clock.started; };
            // At rest nothing can play before a stream is started.
            if (running)
                clock.woken.wait_until(guard, next, woken);
            else
                clock.woken.wait(guard, woken);
            if (clock.stop) return;
            started = std::exchange(clock.started, false);
        }
        std::lock_guard take(clock.takeMutex);
        // A start only makes the thread look again: wake() has set the clock going.
        if (started || !clock.running) continue;
        // A reader took the mix meanwhile: the turn moves on from its take.
        if (steady_clock::now() - clock.lastTake < clockTick) continue;
        if (takeDue()) continue;
        clock.running = false;
        setRunning(false);
    }
}

} // namespace audio::detail
