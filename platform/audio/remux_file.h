#pragma once
// A recording of a stream in a container (Ogg, FLAC, ...): the demuxer's packets go into a file
// through FFmpeg's muxer without being decoded, tagged with the artist and title. What the
// muxer makes is written to the file a flush at a time, so that the file always ends with a
// whole page (a killed program leaves a file that plays to its end).
#include "record_file.h"
#include "recording_names.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecParameters;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

namespace audio::detail {

struct CodecParametersFreer {
    void operator()(AVCodecParameters* p) const;
};

// What a container stream's packets are: the demuxer that read them, the codec's parameters
// and the time base of their timestamps.
struct PacketFormat {
    std::string demuxer;
    std::shared_ptr<const AVCodecParameters> codec;
    int timeBaseNum = 1, timeBaseDen = 1;

    // From the demuxer's audio stream (`streamIndex` of `format`).
    static PacketFormat of(const AVFormatContext& format, int streamIndex);
};
// Whether packets of `b` may follow those of `a` in one file (the same codec and its set-up).
bool continuesInOneFile(const PacketFormat& a, const PacketFormat& b);
// The extension of the file the packets go into ("ogg", "opus", "flac", "mka", ...).
std::string extensionFor(const PacketFormat& format);

class RemuxFile {
  public:
    // Writes the container's header into `file`; nothing when the muxer will not take the
    // stream or the header cannot be written (`why` then tells whether the disk was full).
    static std::unique_ptr<RemuxFile> open(RecordFile file, const PacketFormat& format,
                                           const ArtistAndTitle& tags, WriteResult& why);
    ~RemuxFile();
    RemuxFile(const RemuxFile&) = delete;
    RemuxFile& operator=(const RemuxFile&) = delete;

    // The packets that follow come from a new connection of the same stream: their timestamps
    // start again, and are moved on to follow those written.
    void follow(const PacketFormat& format);
    WriteResult write(const AVPacket& packet);
    // Writes the container's end and closes the file.
    WriteResult finish();

  private:
    explicit RemuxFile(RecordFile file) : file_(std::move(file)) {}
    static int take(void* self, std::uint8_t* data, int size);
    WriteResult writeTaken();

    RecordFile file_;
    AVFormatContext* muxer_ = nullptr;
    AVIOContext* io_ = nullptr;
    std::string taken_; // what the muxer has made since the last write to the file
    int inNum_ = 1, inDen_ = 1;
    std::int64_t shift_ = 0; // added to the incoming timestamps (in the file's time base)
    bool shiftKnown_ = false;
    std::int64_t next_ = 0;     // where the next packet begins, in the file's time base
    std::int64_t lastDts_ = -1; // of the packet written last; -1 before the first
    bool finished_ = false;
};

} // namespace audio::detail
