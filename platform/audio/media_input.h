#pragma once
// What FFmpeg reads a source through: an I/O context of our own over a checked local file or
// over a network connection. It leaves out ID3v2 tags at the start (nothing here shows them,
// and a header can claim 256 MB that FFmpeg would keep), and it counts what it hands over, so
// that input which yields no audio fails after a bounded amount instead of being read on and
// on (a 2 GB file of zeros, a stream of nonsense).
#include "local_file.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVIOContext;

namespace audio::detail {

class StreamTap;

// Input handed over without a decoded frame after which reading fails. Generous: a header
// with its album art (an MP4's moov) comes before the first frame.
inline constexpr std::int64_t inputWithoutAudioLimit = 8 * 1024 * 1024;

class MediaInput {
  public:
    // Nothing when the input cannot be set up.
    static std::unique_ptr<MediaInput> overFile(LocalFile file);
    // Takes the connection (opened with avio_open2) in every case; `ahead` is what was read of
    // it already, handed over first. Leading tags are read and dropped; nothing when that fails
    // or a tag claims more than the limit allows.
    static std::unique_ptr<MediaInput> overConnection(AVIOContext* connection,
                                                      std::string ahead = {});

    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    AVIOContext* context() const { return context_; }
    // The network connection under it (its content type, ICY metadata); null for a file.
    AVIOContext* connection() const { return connection_; }
    // A frame was decoded: the count of input without audio starts again.
    void audioArrived() { sinceAudio_ = 0; }
    // While a recording listens at the tap, it gets every byte handed to the demuxer and each
    // new ICY metadata at the byte it stands before.
    void tapInto(std::shared_ptr<StreamTap> tap) { tap_ = std::move(tap); }

  private:
    MediaInput() = default;
    bool createContext(bool seekable);
    bool skipFileTags();
    bool skipConnectionTags();
    int read(std::uint8_t* into, int size);
    int readConnection(std::uint8_t* into, int size);
    int readSource(std::uint8_t* into, int size, bool tapped);
    int readTapped(std::uint8_t* into, int size);
    std::int64_t seek(std::int64_t offset, int whence);

    std::unique_ptr<LocalFile> file_;
    std::int64_t start_ = 0;    // where the file's media begins, after its tags
    std::int64_t position_ = 0; // in the file
    AVIOContext* connection_ = nullptr;
    std::int64_t tagBytes_ = 0; // dropped from the connection
    std::string ahead_;         // read from the connection before the input was set up
    std::size_t aheadAt_ = 0;
    std::string pending_; // read from the connection while looking for a tag
    std::size_t pendingAt_ = 0;
    std::int64_t sinceAudio_ = 0;
    AVIOContext* context_ = nullptr;
    std::shared_ptr<StreamTap> tap_;
    std::int64_t handedOver_ = 0; // bytes handed to the demuxer so far
    std::string tappedMetadata_;  // the connection's metadata the tap was told last
    bool toldTap_ = false;
};

} // namespace audio::detail
