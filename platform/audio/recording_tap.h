#pragma once
// Where a recording meets a network stream's source. Each stream opened from an address has one
// tap for its whole life, reconnects included: every source opened for it hands the tap what
// it receives (media_input.cpp: the bytes and ICY titles; ffmpeg_source.cpp: the demuxer's
// packets and the format of each connection), and the tap passes it on while a recording
// listens. Without one, a source's only cost is looking at one flag.
#include "audio.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct AVFormatContext;
struct AVPacket;

namespace audio::detail {

class Recording;
struct SourceFormat;

class StreamTap {
  public:
    // ---- the source's side (the stream's worker, or the thread that connects it) ----
    // Whether a recording takes what comes: the source then reads in small steps, stopping at
    // each ICY metadata point, so that what is recorded follows what plays closely.
    bool wanted() const { return wanted_.load(std::memory_order_relaxed); }
    // A source has been opened: the demuxer and its audio stream.
    void connected(const AVFormatContext& format, int audioStream);
    // The bytes handed to the demuxer, at their offset in what the connection delivered.
    void bytes(std::int64_t offset, const std::uint8_t* data, std::size_t size);
    // The ICY metadata that begins at `offset`.
    void title(std::int64_t offset, std::string metadata);
    void packet(const AVPacket& packet);
    // The source opened last has been closed (a drop, the stream's end).
    void closed();

    // ---- the engine's side ----
    // `metadata`: the stream's latest ICY metadata, which names the first file; `notice` is
    // told when the recording ends by itself.
    bool start(const RecordingSetup& setup, const std::optional<std::string>& metadata,
               const std::atomic<ActivityNotice>* notice);
    bool stop();
    RecordingState state() const;

  private:
    std::shared_ptr<Recording> listening() const;

    mutable std::mutex lock_;
    std::shared_ptr<const SourceFormat> format_;
    std::shared_ptr<Recording> recording_;
    std::atomic<bool> wanted_{false};
};

// The taps of the open network streams by handle.
void addTap(Handle handle, std::shared_ptr<StreamTap> tap);
std::shared_ptr<StreamTap> tapOf(Handle handle);
// The stream has been freed: its recording ends.
void dropTap(Handle handle);

} // namespace audio::detail
