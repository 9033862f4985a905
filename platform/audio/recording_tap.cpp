/*
 * Connects the sources of a stream to its recording: a tap remembers the format of the latest
 * connection and hands events to the recording it holds, while a locked map finds the tap of a
 * handle. A tap's lock_ guards its pointers; the calls that queue events, start a writer or stop
 * one are made after it is released. A recording can start only once a connection has set format_.
 */
#include "recording_tap.h"

#include "recording.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>
#include <unordered_map>

namespace audio::detail {
namespace {

struct Taps {
    std::mutex lock;
    std::unordered_map<Handle, std::shared_ptr<StreamTap>> byHandle;
};

Taps& taps() {
    static auto* instance = new Taps; // never destroyed, as the engine's own registry
    return *instance;
}

// Only the demuxers named "mp3" and "aac" mark a stream as raw; for others, or with no demuxer
// set, the packet format is read instead.
std::shared_ptr<const SourceFormat> sourceFormatOf(const AVFormatContext& format, int audioStream) {
    auto source = std::make_shared<SourceFormat>();
    const char* demuxer = format.iformat ? format.iformat->name : "";
    if (std::strcmp(demuxer, "mp3") == 0) source->raw = RawKind::mp3;
    if (std::strcmp(demuxer, "aac") == 0) source->raw = RawKind::adts;
    if (!source->raw) source->packets = PacketFormat::of(format, audioStream);
    return source;
}

} // namespace

// Hands out a reference of its own, so a stop on another thread cannot free the recording during
// the call. One that ended by itself stays in recording_ for state, but gets nothing more.
std::shared_ptr<Recording> StreamTap::listening() const {
    std::lock_guard guard(lock_);
    return recording_ && recording_->accepting() ? recording_ : nullptr;
}

void StreamTap::connected(const AVFormatContext& format, int audioStream) {
    auto source = sourceFormatOf(format, audioStream);
    std::shared_ptr<Recording> recording;
    {
        // Storing the format and reading recording_ under one lock means that a start at the same
        // moment either begins with the new format or has its recording told of it. This happens
        // without a recording too, since start needs format_.
        std::lock_guard guard(lock_);
        format_ = source;
        recording = recording_;
    }
    if (recording) recording->connected(std::move(source));
}

void StreamTap::bytes(std::int64_t offset, const std::uint8_t* data, std::size_t size) {
    if (!wanted()) return;
    if (auto recording = listening()) recording->bytes(offset, data, size);
}

void StreamTap::title(std::int64_t offset, std::string metadata) {
    if (!wanted()) return;
    if (auto recording = listening()) recording->title(offset, std::move(metadata));
}

void StreamTap::packet(const AVPacket& packet) {
    if (!wanted()) return;
    if (auto recording = listening()) recording->packet(packet);
}

void StreamTap::closed() {
    if (!wanted()) return;
    if (auto recording = listening()) recording->sourceClosed();
}

bool StreamTap::start(const RecordingSetup& setup, const std::optional<std::string>& metadata,
                      const std::atomic<ActivityNotice>* notice) {
    if (setup.folder.empty()) return false;
    std::shared_ptr<Recording> previous, recording;
    {
        std::lock_guard guard(lock_);
        if (!format_) return false;
        if (recording_ && recording_->accepting()) return true; // it records already
        previous = std::move(recording_);
        recording_ = std::make_shared<Recording>(setup, format_, metadata.value_or(""), notice);
        recording = recording_;
        wanted_ = true;
    }
    if (previous) previous->stop();
    recording->start();
    return true;
}

bool StreamTap::stop() {
    std::shared_ptr<Recording> recording;
    {
        std::lock_guard guard(lock_);
        recording = std::move(recording_);
        wanted_ = false;
    }
    if (!recording) return false;
    recording->stop();
    return true;
}

// A recording that failed keeps its state here until the next start or stop. After stop the answer
// is off, even while the writer is still closing the file.
RecordingState StreamTap::state() const {
    std::lock_guard guard(lock_);
    return recording_ ? recording_->state() : RecordingState::off;
}

void addTap(Handle handle, std::shared_ptr<StreamTap> tap) {
    Taps& t = taps();
    std::lock_guard guard(t.lock);
    t.byHandle[handle] = std::move(tap);
}

std::shared_ptr<StreamTap> tapOf(Handle handle) {
    Taps& t = taps();
    std::lock_guard guard(t.lock);
    const auto it = t.byHandle.find(handle);
    return it == t.byHandle.end() ? nullptr : it->second;
}

void dropTap(Handle handle) {
    std::shared_ptr<StreamTap> tap;
    {
        Taps& t = taps();
        std::lock_guard guard(t.lock);
        const auto it = t.byHandle.find(handle);
        if (it == t.byHandle.end()) return;
        // Taken out under the map's lock but stopped after its release, so that other handles are
        // not held up.
        tap = std::move(it->second);
        t.byHandle.erase(it);
    }
    tap->stop();
}

} // namespace audio::detail
