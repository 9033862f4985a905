// The stream's worker: it decodes the source into the ring ahead of the output, in batches,
// and opens a live stream again when it drops.
#include "stream.h"

#include "metadata_text.h"

#include <algorithm>
#include <pthread.h>
#include <thread>

namespace audio::detail {
namespace {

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

void Stream::start() {
    ++workerCount();
    std::thread([self = shared_from_this()] {
        pthread_setname_np(pthread_self(), "audio stream"); // for per-thread figures
        self->work();
        --workerCount();
    }).detach();
}

// The worker reads on while the ring has room; `push` is where it waits once the ring is full,
// until the output has taken a refill batch, so that it reads in batches, not a chunk a time.
bool Stream::waitForRoom() {
    std::unique_lock guard(lock_);
    wake_.wait(guard,
               [&] { return stop_ || rewindRequested_ || (!sourceDone_ && ring_.room() > 0); });
    return !stop_;
}

void Stream::pauseWhileAhead() {
    std::unique_lock guard(lock_);
    if (ring_.fill() < ring_.size() / 2) return;
    wake_.wait_for(guard, aheadPause, [&] { return stop_.load() || rewindRequested_; });
}

void Stream::push(const std::vector<std::int16_t>& samples, std::uint64_t generation) {
    std::size_t done = 0;
    while (done < samples.size()) {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [&] {
            return stop_ || generation != generation_ ||
                   ring_.room() >= std::min(ring_.refillBatch(), samples.size() - done);
        });
        if (stop_ || generation != generation_) return;
        done += ring_.write(samples.data() + done, samples.size() - done);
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
        // The stream's tap, for a recording, is the reconnect's own to add.
        NetParams params{std::min(now + policy_.connectTimeout, giveUpAt), policy_.connectTimeout,
                         &stop_, format_, nullptr};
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
