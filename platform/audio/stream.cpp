/*
 * Carries out a stream's play, pause and stop requests, answers questions about its state and
 * feeds the output. render pulls samples from ring_ through toOutput_ into the mix, keeps them in
 * history_ for level and spectrum, and wakes the worker that refills the ring on its own thread.
 * Methods ending in Locked expect lock_ to be held. Once release has set stop_, play and pause
 * refuse and render adds nothing.
 */
#include "stream.h"

#include "spectrum.h"

#include <algorithm>

namespace audio::detail {
namespace {

// At 44100 Hz stereo the ring holds 88200 frames, or 176400 samples, and a refill batch is 44100
// samples, half a second.
constexpr double ringSeconds = 2.0;
constexpr std::size_t maxChunkFrames = 4096;

} // namespace

// Members are initialised in the order the class declares them: format_ and lengthFrames_ have to
// read the source before source_ takes it over. channels_ is at least 1, as it is divided by.
Stream::Stream(Setup setup)
    : format_(setup.source->format()), channels_(std::max(1, format_.channels)),
      lengthFrames_(setup.source->lengthFrames()), id3v1_(std::move(setup.id3v1)),
      reconnect_(std::move(setup.reconnect)), policy_(setup.policy),
      openStarted_(setup.openStarted), notice_(setup.notice), source_(std::move(setup.source)),
      connectedAt_(Clock::now()),
      ring_(static_cast<std::size_t>(format_.rate * ringSeconds) * channels_, channels_),
      toOutput_(format_.rate, channels_), history_(format_.rate, channels_) {
    source_->watchStop(&stop_);
    // What the open has decoded already goes in at once, so the output never finds a fresh
    // stream empty.
    std::vector<std::int16_t> first;
    // Needs no lock, as no other thread knows the stream yet. Only whole frames go in: 7 stereo
    // samples become 6.
    if (source_->read(first) == PcmSource::Result::data)
        ring_.write(first.data(), first.size() / channels_ * channels_);
}

Stream::~Stream() = default;

void Stream::release() {
    // Set before locking, so that work going on outside the lock can see it at once. Notifying
    // under the lock keeps the worker from missing it between testing stop_ and falling asleep.
    stop_ = true;
    std::lock_guard guard(lock_);
    run_ = Run::idle;
    reportedActivity_ = activity::stopped;
    wake_.notify_all();
}

bool Stream::play(bool restart) {
    std::lock_guard guard(lock_);
    if (stop_) return false;
    const bool rewindable = lengthFrames_ >= 0 && !reconnect_;
    if (rewindable && (restart || endedLocked())) {
        // The new generation makes push drop what is left of a chunk read before the rewind. With
        // sourceDone_ cleared, the stream does not count as ended once the worker has taken the
        // request.
        rewindRequested_ = true;
        clearBuffersLocked();
        takenFrames_ = 0;
        sourceDone_ = false;
        wake_.notify_all();
    }
    run_ = Run::playing;
    reportedActivity_ = activityLocked(); // the caller knows what it did
    return true;
}

bool Stream::pause() {
    std::lock_guard guard(lock_);
    if (stop_ || run_ == Run::idle) return false;
    run_ = Run::paused;
    reportedActivity_ = activity::paused;
    return true;
}

bool Stream::endedLocked() const {
    return failed_ ||
           (sourceDone_ && !rewindRequested_ && ring_.fill() == 0 && toOutput_.queuedFrames() == 0);
}

int Stream::activity() const {
    std::lock_guard guard(lock_);
    return activityLocked();
}

int Stream::activityLocked() const {
    if (stop_ || failed_ || run_ == Run::idle) return activity::stopped;
    // Tested before the end, so a stream paused with nothing left still reads as paused.
    if (run_ == Run::paused) return activity::paused;
    if (endedLocked()) return activity::stopped;
    return reconnecting_ || starved_ ? activity::stalled : activity::playing;
}

bool Stream::activityMovedLocked() {
    const int now = activityLocked();
    if (now == reportedActivity_) return false;
    reportedActivity_ = now;
    return true;
}

void Stream::report() const {
    if (!notice_) return;
    if (const ActivityNotice notice = notice_->load()) notice();
}

std::int64_t Stream::lengthBytes() const {
    return lengthFrames_ < 0 ? -1 : lengthFrames_ * channels_ * 2;
}

std::int64_t Stream::positionBytes() const {
    std::lock_guard guard(lock_);
    // What is still waiting in the output queue has not been heard yet.
    std::int64_t frames = takenFrames_;
    if (toOutput_.outRate() > 0)
        frames -= static_cast<std::int64_t>(toOutput_.queuedFrames()) * format_.rate /
                  toOutput_.outRate();
    return std::max<std::int64_t>(frames, 0) * channels_ * 2;
}

double Stream::bytesToSeconds(std::int64_t bytes) const {
    return static_cast<double>(bytes) / (static_cast<double>(format_.rate) * channels_ * 2);
}

std::optional<std::string> Stream::rawMetadata() const {
    std::lock_guard guard(lock_);
    return metadata_;
}

std::optional<std::string> Stream::metadataText() const {
    std::lock_guard guard(lock_);
    return metadataText_;
}

std::optional<Clock::duration> Stream::timeToFirstOutput() const {
    std::lock_guard guard(lock_);
    if (!firstOutput_) return std::nullopt;
    return *firstOutput_ - openStarted_;
}

std::size_t Stream::unheardLocked(std::size_t deviceUnheard) const {
    if (toOutput_.outRate() <= 0) return 0;
    // Both counts are at the output's rate: 960 queued and 1440 in the device at 48000 Hz make
    // 2205 frames at 44100 Hz.
    return (toOutput_.queuedFrames() + deviceUnheard) * static_cast<std::size_t>(format_.rate) /
           static_cast<std::size_t>(toOutput_.outRate());
}

void Stream::spectrum(float* magnitudes1024, std::size_t deviceUnheard) const {
    std::array<float, fftSize> mono{};
    {
        std::lock_guard guard(lock_);
        history_.lastMono(mono, unheardLocked(deviceUnheard));
    }
    spectrum2048(mono, magnitudes1024); // outside the lock: the output must not wait for it
}

std::uint32_t Stream::level(std::size_t deviceUnheard) const {
    std::lock_guard guard(lock_);
    return history_.level(unheardLocked(deviceUnheard));
}

void Stream::clearBuffersLocked() {
    ++generation_;
    ring_.clear();
    toOutput_.clear();
    starved_ = false;
}

// ---- output side -------------------------------------------------------------------------

bool Stream::render(float* mix, int frames, int outRate) {
    bool wanted = false;
    changeAndReport([&] {
        renderLocked(mix, frames, outRate);
        // Decided under the same lock as the rendering, so a stream that ran out in this very call
        // already answers false.
        wanted = run_ == Run::playing && !failed_ && !stop_ && !endedLocked();
    });
    return wanted;
}

void Stream::renderLocked(float* mix, int frames, int outRate) {
    if (run_ != Run::playing || failed_ || stop_) return;
    const std::size_t wanted = static_cast<std::size_t>(frames);
    // Lets the end of the method work out the room before this call. With a batch of 44100
    // samples, going from 43500 free to 44460 wakes the worker; later calls above the mark do not.
    std::size_t takenNow = 0;
    while (toOutput_.queuedFrames() < wanted) {
        const std::size_t available = ring_.frames();
        if (available == 0) {
            if (!sourceDone_ || !toOutput_.flush(outRate)) break;
            continue;
        }
        // Take about what the output needs, so that little waits unheard in the queue.
        const std::size_t missing = wanted - toOutput_.queuedFrames();
        // For 480 missing frames at 48000 Hz, a 44100 Hz stream gives 441, rounded up where
        // needed, plus one: 442.
        std::size_t take = (missing * format_.rate + outRate - 1) / outRate + 1;
        // convert reads one unbroken run, so frames that wrap past the ring's end wait for the
        // next pass.
        take = std::min({take, available, maxChunkFrames, ring_.headRunFrames()});
        // On failure the samples stay in the ring. history_ has to read them before consume moves
        // the head on.
        if (!toOutput_.convert(ring_.head(), take, outRate)) break;
        history_.remember(ring_.head(), take);
        ring_.consume(take);
        takenFrames_ += static_cast<std::int64_t>(take);
        takenNow += take;
        if (!firstOutput_) firstOutput_ = Clock::now();
    }
    const std::size_t give = toOutput_.give(mix, wanted);
    // Only a live stream waits on the network; a file the decoder is a moment behind on is
    // still playing (it catches up at once, and a player must not take it for a stall).
    starved_ = give < wanted && !sourceDone_ && reconnect_;
    // The worker refills in batches: wake it only once a quarter of the ring is free.
    if (ring_.room() >= ring_.refillBatch() &&
        ring_.room() - takenNow * channels_ < ring_.refillBatch())
        wake_.notify_one();
}

} // namespace audio::detail
