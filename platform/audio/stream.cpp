#include "stream.h"

#include "metadata_text.h"
#include "spectrum.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace audio::detail {
namespace {

constexpr double ringSeconds = 2.0;
constexpr std::size_t maxChunkFrames = 4096;
constexpr auto firstRetryPause = std::chrono::milliseconds(250);
constexpr auto longestRetryPause = std::chrono::milliseconds(4000);
// A connection that held this long earns an immediate reconnect after its drop; one that
// dropped sooner (a server that answers and hangs up at once) is retried ever more slowly.
constexpr auto heldConnection = std::chrono::seconds(10);
// A live stream arrives at the pace it plays, a frame every few tens of milliseconds. With a
// good second in hand the worker pauses instead of waiting for each frame, and then reads
// what has gathered in the socket all at once.
constexpr auto aheadPause = std::chrono::milliseconds(200);
constexpr auto readThatWaited = std::chrono::milliseconds(2);

void freeResampler(SwrContext* s) {
    swr_free(&s);
}

std::atomic<int>& workerCount() {
    static std::atomic<int> count{0};
    return count;
}

} // namespace

int runningWorkers() {
    return workerCount().load();
}

void countWorker(int change) {
    workerCount() += change;
}

Stream::Stream(Setup setup)
    : format_(setup.source->format()), channels_(std::max(1, format_.channels)),
      lengthFrames_(setup.source->lengthFrames()), id3v1_(std::move(setup.id3v1)),
      reconnect_(std::move(setup.reconnect)), policy_(setup.policy),
      openStarted_(setup.openStarted), notice_(setup.notice), source_(std::move(setup.source)),
      connectedAt_(Clock::now()), toOutput_(nullptr, &freeResampler) {
    ring_.resize(static_cast<std::size_t>(format_.rate * ringSeconds) * channels_);
    // At least the 2048 frames of the spectrum and the 20 ms of the level.
    historyFrames_ = std::max<std::size_t>(fftSize, format_.rate / 50 + 1);
    history_.assign(historyFrames_ * channels_, 0);
    source_->watchStop(&stop_);
    // What the open has decoded already goes in at once, so the output never finds a fresh
    // stream empty.
    std::vector<std::int16_t> first;
    if (source_->read(first) == PcmSource::Result::data) {
        ringFill_ = std::min(first.size() / channels_ * channels_, ring_.size());
        std::copy_n(first.begin(), ringFill_, ring_.begin());
    }
}

Stream::~Stream() = default;

void Stream::start() {
    ++workerCount();
    std::thread([self = shared_from_this()] {
        pthread_setname_np(pthread_self(), "audio stream"); // for per-thread figures
        self->work();
        --workerCount();
    }).detach();
}

void Stream::release() {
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
    return failed_ || (sourceDone_ && !rewindRequested_ && ringFill_ == 0 && fifoFrames() == 0);
}

int Stream::activity() const {
    std::lock_guard guard(lock_);
    return activityLocked();
}

int Stream::activityLocked() const {
    if (stop_ || failed_ || run_ == Run::idle) return activity::stopped;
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

// The worker's and the output's changes of state: whoever waits on the activity hears of a
// change at once (outside the lock, so that the notice may take locks of its own).
template <class Change> void Stream::changeAndReport(Change&& change) {
    bool moved = false;
    {
        std::lock_guard guard(lock_);
        change();
        moved = activityMovedLocked();
    }
    if (moved) report();
}

std::int64_t Stream::lengthBytes() const {
    return lengthFrames_ < 0 ? -1 : lengthFrames_ * channels_ * 2;
}

std::int64_t Stream::positionBytes() const {
    std::lock_guard guard(lock_);
    // What is still waiting in the output queue has not been heard yet.
    std::int64_t frames = takenFrames_;
    if (toOutputRate_ > 0)
        frames -= static_cast<std::int64_t>(fifoFrames()) * format_.rate / toOutputRate_;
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

void Stream::spectrum(float* magnitudes1024) const {
    std::array<float, fftSize> mono{};
    {
        std::lock_guard guard(lock_);
        std::size_t frame = (historyPos_ + historyFrames_ - fftSize) % historyFrames_;
        for (int n = 0; n < fftSize; ++n) {
            int sum = 0;
            for (int c = 0; c < channels_; ++c)
                sum += history_[frame * channels_ + c];
            mono[n] = static_cast<float>(sum) / (32768.0f * channels_);
            if (++frame == historyFrames_) frame = 0;
        }
    }
    spectrum2048(mono, magnitudes1024);
}

std::uint32_t Stream::level() const {
    std::lock_guard guard(lock_);
    const std::size_t frames = std::max(1, format_.rate / 50);
    std::size_t frame = (historyPos_ + historyFrames_ - frames) % historyFrames_;
    std::uint32_t left = 0, right = 0;
    for (std::size_t n = 0; n < frames; ++n) {
        const std::int16_t* f = &history_[frame * channels_];
        left = std::max<std::uint32_t>(left, std::abs(static_cast<int>(f[0])));
        right =
            std::max<std::uint32_t>(right, std::abs(static_cast<int>(f[channels_ > 1 ? 1 : 0])));
        if (++frame == historyFrames_) frame = 0;
    }
    return left | (right << 16);
}

void Stream::clearBuffersLocked() {
    ++generation_;
    ringHead_ = ringFill_ = 0;
    fifo_.clear();
    fifoHead_ = 0;
    if (toOutput_) swr_init(toOutput_.get()); // drops what the resampler holds
    outputFlushed_ = false;
    starved_ = false;
}

// ---- output side -------------------------------------------------------------------------

void Stream::remember(const std::int16_t* samples, std::size_t frames) {
    // In runs up to the history's end, each run copied whole: the output hands over some
    // thousand frames or more at a time.
    while (frames > 0) {
        const std::size_t run = std::min(frames, historyFrames_ - historyPos_);
        std::copy_n(samples, run * channels_, &history_[historyPos_ * channels_]);
        samples += run * channels_;
        frames -= run;
        historyPos_ += run;
        if (historyPos_ == historyFrames_) historyPos_ = 0;
    }
}

bool Stream::convertForOutput(std::size_t frames, int outRate) {
    if (!toOutput_ || toOutputRate_ != outRate) {
        AVChannelLayout in{}, out{};
        av_channel_layout_default(&in, channels_);
        av_channel_layout_default(&out, 2);
        SwrContext* swr = nullptr;
        const int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, outRate, &in,
                                          AV_SAMPLE_FMT_S16, format_.rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        toOutput_.reset(swr);
        // Mono goes to both speakers at its own level, not 3 dB down as a centre channel.
        static constexpr double monoToBoth[2] = {1.0, 1.0};
        if (r >= 0 && channels_ == 1) swr_set_matrix(swr, monoToBoth, 1);
        if (r < 0 || swr_init(swr) < 0) {
            toOutput_.reset();
            return false;
        }
        toOutputRate_ = outRate;
    }
    const int room = swr_get_out_samples(toOutput_.get(), static_cast<int>(frames));
    if (room <= 0) return frames > 0;
    const std::size_t end = fifo_.size();
    fifo_.resize(end + static_cast<std::size_t>(room) * 2);
    std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(fifo_.data() + end)};
    const std::uint8_t* src[1] = {
        frames ? reinterpret_cast<const std::uint8_t*>(ring_.data() + ringHead_) : nullptr};
    const int got =
        swr_convert(toOutput_.get(), dst, room, frames ? src : nullptr, static_cast<int>(frames));
    fifo_.resize(end + static_cast<std::size_t>(std::max(got, 0)) * 2);
    return true;
}

bool Stream::render(float* mix, int frames, int outRate) {
    bool wanted = false;
    changeAndReport([&] {
        renderLocked(mix, frames, outRate);
        wanted = run_ == Run::playing && !failed_ && !stop_ && !endedLocked();
    });
    return wanted;
}

void Stream::renderLocked(float* mix, int frames, int outRate) {
    if (run_ != Run::playing || failed_ || stop_) return;
    const std::size_t wanted = static_cast<std::size_t>(frames);
    std::size_t takenNow = 0;
    while (fifoFrames() < wanted) {
        const std::size_t available = ringFrames();
        if (available == 0) {
            if (!sourceDone_ || outputFlushed_ || !toOutput_) break;
            convertForOutput(0, outRate); // the resampler's last frames
            outputFlushed_ = true;
            continue;
        }
        // Take about what the output needs, so that little waits unheard in the queue.
        const std::size_t missing = wanted - fifoFrames();
        std::size_t take = (missing * format_.rate + outRate - 1) / outRate + 1;
        take = std::min({take, available, maxChunkFrames, (ring_.size() - ringHead_) / channels_});
        if (!convertForOutput(take, outRate)) break;
        remember(ring_.data() + ringHead_, take);
        ringHead_ = (ringHead_ + take * channels_) % ring_.size();
        ringFill_ -= take * channels_;
        takenFrames_ += static_cast<std::int64_t>(take);
        takenNow += take;
        if (!firstOutput_) firstOutput_ = Clock::now();
    }
    const std::size_t give = std::min(wanted, fifoFrames());
    const float* from = fifo_.data() + fifoHead_;
    for (std::size_t i = 0; i < give * 2; ++i)
        mix[i] += from[i];
    fifoHead_ += give * 2;
    if (fifoHead_ == fifo_.size()) {
        fifo_.clear();
        fifoHead_ = 0;
    } else if (fifoHead_ > 8192) {
        fifo_.erase(fifo_.begin(), fifo_.begin() + static_cast<std::ptrdiff_t>(fifoHead_));
        fifoHead_ = 0;
    }
    // Only a live stream waits on the network; a file the decoder is a moment behind on is
    // still playing (it catches up at once, and a player must not take it for a stall).
    starved_ = give < wanted && !sourceDone_ && reconnect_;
    // The worker refills in batches: wake it only once a quarter of the ring is free.
    if (roomInRing() >= refillBatch() && roomInRing() - takenNow * channels_ < refillBatch())
        wake_.notify_one();
}

// ---- worker side -------------------------------------------------------------------------

// The worker reads on while the ring has room; `push` is where it waits once the ring is full,
// until the output has taken a refill batch, so that it reads in batches, not a chunk a time.
bool Stream::waitForRoom() {
    std::unique_lock guard(lock_);
    wake_.wait(guard,
               [&] { return stop_ || rewindRequested_ || (!sourceDone_ && roomInRing() > 0); });
    return !stop_;
}

void Stream::pauseWhileAhead() {
    std::unique_lock guard(lock_);
    if (ringFill_ < ring_.size() / 2) return;
    wake_.wait_for(guard, aheadPause, [&] { return stop_.load() || rewindRequested_; });
}

void Stream::push(const std::vector<std::int16_t>& samples, std::uint64_t generation) {
    std::size_t done = 0;
    while (done < samples.size()) {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [&] {
            return stop_ || generation != generation_ ||
                   roomInRing() >= std::min(refillBatch(), samples.size() - done);
        });
        if (stop_ || generation != generation_) return;
        const std::size_t tail = (ringHead_ + ringFill_) % ring_.size();
        const std::size_t room = std::min(ring_.size() - ringFill_, ring_.size() - tail);
        const std::size_t n = std::min(room, samples.size() - done);
        std::copy_n(samples.data() + done, n, ring_.data() + tail);
        ringFill_ += n;
        done += n;
    }
}

void Stream::work() {
    std::vector<std::int16_t> chunk;
    while (waitForRoom()) {
        std::uint64_t generation;
        bool rewind;
        {
            std::lock_guard guard(lock_);
            rewind = rewindRequested_;
            rewindRequested_ = false;
            generation = generation_;
        }
        if (rewind) {
            const bool ok = source_ && source_->rewind();
            changeAndReport([&] { sourceDone_ = !ok; });
            continue;
        }
        if (!source_) break;
        chunk.clear();
        const auto readStarted = Clock::now();
        const PcmSource::Result result = source_->read(chunk);
        const bool waitedForData = Clock::now() - readStarted >= readThatWaited;
        if (auto text = source_->takeMetadata()) {
            std::string shown = metadataAsProgramText(*text); // outside the lock
            std::lock_guard guard(lock_);
            metadata_ = std::move(*text);
            metadataText_ = std::move(shown);
        }
        if (result == PcmSource::Result::data) {
            push(chunk, generation);
            if (reconnect_ && waitedForData) pauseWhileAhead();
            continue;
        }
        if (stop_) break;
        if (result == PcmSource::Result::failed && reconnect_ && reconnect()) continue;
        changeAndReport([&] { sourceDone_ = true; });
        if (reconnect_) source_.reset(); // a live stream that ended is not read again
    }
    source_.reset(); // closes files and connections on this thread, not the caller's
}

bool Stream::reconnect() {
    changeAndReport([&] { reconnecting_ = true; });
    source_.reset();
    const auto dropped = Clock::now();
    if (dropped - connectedAt_ >= heldConnection) retryPause_ = {};
    const auto giveUpAt = dropped + policy_.window;
    while (!stop_) {
        if (retryPause_.count() > 0) {
            std::unique_lock guard(lock_);
            const auto until = std::min(Clock::now() + retryPause_, giveUpAt);
            wake_.wait_until(guard, until, [&] { return stop_.load(); });
        }
        retryPause_ = std::clamp(retryPause_ * 2, std::chrono::milliseconds(firstRetryPause),
                                 std::chrono::milliseconds(longestRetryPause));
        const auto now = Clock::now();
        if (stop_ || now >= giveUpAt) break;
        NetParams params{std::min(now + policy_.connectTimeout, giveUpAt), policy_.connectTimeout,
                         &stop_, format_};
        if (auto fresh = reconnect_(params)) {
            fresh->watchStop(&stop_);
            source_ = std::move(fresh);
            connectedAt_ = Clock::now();
            changeAndReport([&] { reconnecting_ = false; });
            return true;
        }
    }
    changeAndReport([&] {
        reconnecting_ = false;
        failed_ = true;
    });
    return false;
}

} // namespace audio::detail
