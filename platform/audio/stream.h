#pragma once
// One open stream: a worker thread decodes its source into a ring buffer ahead of time
// (stream_worker.cpp), reconnecting a live stream that drops; the output takes from the ring at
// its own pace, converts it for the device (output_conversion.h) and keeps what it took as the
// "played" history (played_history.h) that levels and the spectrum are measured on.
//
// Lock order
// - Stream::lock_ guards the stream's state, its ring and its history. It is taken last: the
//   output renders the mix under the mixer's lock, itself under the silent clock's take mutex
//   (output.cpp) or inside SDL's callback; the worker, the UI thread and a display reading the
//   spectrum or the level take it alone.
// - Nothing is taken while it is held. The worker reads its source and converts metadata
//   outside it, the spectrum's transform runs after it, and the activity notice is told after
//   it is let go (changeAndReport).
// - It is never held together with the toolkit's frame lock: a display reads the stream before
//   its frame's pictures go out.
#include "audio.h"
#include "output_conversion.h"
#include "pcm_source.h"
#include "played_history.h"
#include "sample_ring.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace audio::detail {

// Opens the same stream again after a drop, keeping its format; nothing when it fails.
using Reconnect = std::function<std::unique_ptr<PcmSource>(const NetParams&)>;

struct ReconnectPolicy {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds window{30000}; // give up after trying this long
};

class Stream : public std::enable_shared_from_this<Stream> {
  public:
    struct Setup {
        std::unique_ptr<PcmSource> source;
        std::optional<std::string> id3v1;
        Reconnect reconnect; // empty for streams that end where their source ends
        ReconnectPolicy policy;
        Clock::time_point openStarted;
        // Told when the activity changes on the stream's own threads; may hold nullptr.
        const std::atomic<ActivityNotice>* notice = nullptr;
    };

    explicit Stream(Setup setup);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Starts the worker; it holds the stream until it has stopped.
    void start();
    // Asks the worker to stop and returns at once; nothing plays from then on.
    void release();

    bool play(bool restart);
    bool pause();
    int activity() const;

    std::int64_t lengthBytes() const;
    std::int64_t positionBytes() const;
    double bytesToSeconds(std::int64_t bytes) const;
    std::optional<std::string> id3v1() const { return id3v1_; }
    std::optional<std::string> rawMetadata() const;
    // The metadata as the programs show it, converted once when it arrives.
    std::optional<std::string> metadataText() const;
    // What is heard now, with `deviceUnheard` frames at the output's rate handed to the sound
    // device and not yet heard.
    void spectrum(float* magnitudes1024, std::size_t deviceUnheard = 0) const;
    std::uint32_t level(std::size_t deviceUnheard = 0) const;
    std::optional<Clock::duration> timeToFirstOutput() const;

    // Output thread: adds `frames` stereo float frames at `outRate` into `mix`. Returns whether
    // the stream still wants the output: started, not paused, not ended or failed.
    bool render(float* mix, int frames, int outRate);

  private:
    enum class Run { idle, playing, paused };

    int activityLocked() const;
    // Carries out `change` under the lock, then tells the notice when the activity moved.
    template <class Change> void changeAndReport(Change&& change);
    bool activityMovedLocked();
    void report() const;
    void renderLocked(float* mix, int frames, int outRate);
    // The newest frames of the history that have not been heard yet, at the stream's rate.
    std::size_t unheardLocked(std::size_t deviceUnheard) const;

    void work();
    bool waitForRoom();
    void pauseWhileAhead();
    void push(const std::vector<std::int16_t>& samples, std::uint64_t generation);
    bool reconnect();
    void clearBuffersLocked();
    bool endedLocked() const;

    const PcmFormat format_;
    const int channels_;
    const std::int64_t lengthFrames_;
    const std::optional<std::string> id3v1_;
    const Reconnect reconnect_;
    const ReconnectPolicy policy_;
    const Clock::time_point openStarted_;
    const std::atomic<ActivityNotice>* const notice_;

    std::unique_ptr<PcmSource> source_;       // worker only
    Clock::time_point connectedAt_;           // worker only: when source_ was connected
    std::chrono::milliseconds retryPause_{0}; // worker only: before the next reconnect
    std::atomic<bool> stop_{false};

    mutable std::mutex lock_;
    std::condition_variable wake_; // room in the ring, a request, or stop
    Run run_ = Run::idle;
    bool sourceDone_ = false;
    bool failed_ = false;
    bool reconnecting_ = false;
    bool starved_ = false;
    bool rewindRequested_ = false;
    // What the notice was last told, or what the caller last made.
    int reportedActivity_ = activity::stopped;
    std::uint64_t generation_ = 0; // bumped whenever buffered audio is thrown away
    SampleRing ring_;
    OutputConversion toOutput_;
    std::int64_t takenFrames_ = 0; // taken from the ring for the output
    PlayedHistory history_;
    std::optional<std::string> metadata_;
    std::optional<std::string> metadataText_;
    std::optional<Clock::time_point> firstOutput_;
};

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

// Worker threads still running (tests check that none hangs); helpers count theirs too.
int runningWorkers();
void countWorker(int change);

} // namespace audio::detail
