#pragma once
// One recording of a network stream, as it is sent. What the stream's source receives comes in
// as it is read (the bytes of a raw MP3 or AAC stream, the packets of one in a container, the
// ICY titles and where they begin) and waits in a queue that a thread of the recording's own
// writes out, so that neither the sound nor the program's window waits for the disk; a disk
// that cannot keep up ends the recording, never the sound.
//
// A raw stream is copied byte for byte, cut only where a frame begins: each file starts with a
// whole frame and ends with one, and the bytes between frames stay as they came. A stream in a
// container is remuxed packet by packet (remux_file.h). With splitting on, a new file begins at
// the first frame (or packet) at or after the point where a new title begins.
#include "audio.h"
#include "frame_sync.h"
#include "record_file.h"
#include "remux_file.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct AVPacket;

namespace audio::detail {

// What a source's connection carries, as far as a recording needs to know.
struct SourceFormat {
    std::optional<RawKind> raw; // a raw MP3 or ADTS stream, copied byte for byte
    PacketFormat packets;       // else what its packets are, to be remuxed
};

struct PacketFreer {
    void operator()(AVPacket* packet) const;
};

class Recording : public std::enable_shared_from_this<Recording> {
  public:
    // `metadata`: the stream's ICY metadata when the recording begins, which names its first
    // file. `notice` (may hold nullptr) is told when the recording ends by itself.
    Recording(RecordingSetup setup, std::shared_ptr<const SourceFormat> format,
              std::string metadata, const std::atomic<ActivityNotice>* notice = nullptr);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    void start(); // starts the writer

    // From the stream's source, in the order it reads; none of them waits for the disk.
    void connected(std::shared_ptr<const SourceFormat> format);
    void bytes(std::int64_t offset, const std::uint8_t* data, std::size_t size);
    void title(std::int64_t offset, std::string metadata);
    void packet(const AVPacket& packet);
    void sourceClosed();

    // Asks the writer to write what it holds, to close the file and to end; returns at once.
    void stop();
    RecordingState state() const { return state_.load(); }
    // Still taking what the source receives: recording, and not asked to stop.
    bool accepting() const { return accepting_.load(std::memory_order_relaxed); }

  private:
    struct Connected {
        std::shared_ptr<const SourceFormat> format;
    };
    struct Bytes {
        std::int64_t offset;
        std::vector<std::uint8_t> data;
    };
    struct Title {
        std::int64_t offset;
        std::string metadata;
    };
    struct Packet {
        std::unique_ptr<AVPacket, PacketFreer> packet;
    };
    struct Closed {};
    using Event = std::variant<Connected, Bytes, Title, Packet, Closed>;
    struct PendingTitle {
        std::int64_t offset;
        std::string title;
    };

    void queue(Event event, std::size_t bytes);
    void tellEnd() const;
    void run();
    bool takeEvents(std::vector<Event>& into);
    void handle(Event& event);
    void handleConnected(std::shared_ptr<const SourceFormat> format);
    void handleBytes(Bytes& bytes);
    void handlePacket(const AVPacket& packet);
    void cutFrames(bool last);
    void titlesUpTo(std::int64_t offset);
    void splitWhenTitleChanged();
    bool openRawFile(const std::uint8_t* firstFrame);
    bool openRemuxFile();
    std::optional<RecordFile> newFile(const std::string& extension);
    void writeOut();
    void closeFile();
    void end(WriteResult why);

    const RecordingSetup setup_;
    const std::atomic<ActivityNotice>* const notice_;
    std::atomic<RecordingState> state_{RecordingState::recording};
    std::atomic<bool> accepting_{true};

    std::mutex lock_;
    std::condition_variable wake_;
    std::vector<Event> queue_;
    std::size_t queuedBytes_ = 0;
    bool stopping_ = false;

    // Writer only.
    std::shared_ptr<const SourceFormat> firstFormat_; // what the stream carried at the start
    std::shared_ptr<const SourceFormat> format_;
    std::optional<FrameCutter> cutter_;
    std::deque<PendingTitle> titles_;
    std::string title_;     // the title playing at the point the writer has reached
    std::string fileTitle_; // the title the file being written was named after
    std::optional<RecordFile> rawFile_;
    std::string unwritten_; // whole frames for rawFile_, written at the end of each round
    std::unique_ptr<RemuxFile> remuxFile_;
    bool ended_ = false;
};

// Waits until the writers of every recording have closed their files; false at the timeout.
bool waitForRecordingWriters(int timeoutMs);

} // namespace audio::detail
