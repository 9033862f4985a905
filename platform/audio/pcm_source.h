#pragma once
// What a stream decodes from: a file, a network connection or a MIDI synthesiser, each
// delivering interleaved signed 16-bit PCM at one fixed rate and channel count.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace audio::detail {

using Clock = std::chrono::steady_clock;
class StreamTap;

struct PcmFormat {
    int rate = 0;
    int channels = 0;
    bool operator==(const PcmFormat&) const = default;
};

class PcmSource {
  public:
    enum class Result { data, end, failed };

    virtual ~PcmSource() = default;

    // Appends the next decoded samples to `out`. `end` when the source is finished, `failed`
    // when it broke off (a network drop, a stall, a stop request).
    virtual Result read(std::vector<std::int16_t>& out) = 0;
    virtual PcmFormat format() const = 0;
    // Frames in the whole source, -1 when unknown (live streams).
    virtual std::int64_t lengthFrames() const { return -1; }
    // Raw ICY metadata text, when new text arrived since the last call.
    virtual std::optional<std::string> takeMetadata() { return std::nullopt; }
    // Back to the beginning; false when the source cannot go back.
    virtual bool rewind() { return false; }
    // A request to stop, checked inside blocking reads. Set before reading starts.
    virtual void watchStop(const std::atomic<bool>* /*stop*/) {}
};

// How a network source connects and reads.
struct NetParams {
    Clock::time_point deadline;             // the connection must deliver audio by then
    std::chrono::milliseconds stallTimeout; // a read without data this long is a drop
    const std::atomic<bool>* stop = nullptr;
    std::optional<PcmFormat> target; // keep this format (a reconnect of a running stream)
    std::shared_ptr<StreamTap> tap;  // hands what is received to a recording (recording_tap.h)
};

} // namespace audio::detail
