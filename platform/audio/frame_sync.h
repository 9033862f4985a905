#pragma once
// Where the frames of a raw MP3 or AAC (ADTS) stream begin: a recording copies the stream's
// bytes as they came, and cuts them only where a frame begins, so every file it writes starts
// with a whole frame and ends with one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace audio::detail {

enum class RawKind { mp3, adts };

// Bytes of a frame header that frameLengthAt and sameStream look at (the longer ADTS header).
inline constexpr std::size_t frameHeaderBytes = 7;

// The length of the frame whose header begins at `header` (frameHeaderBytes readable), header
// included; 0 when no frame header of that kind begins there. Free-format MP3 frames tell no
// length and count as none.
std::size_t frameLengthAt(RawKind kind, const std::uint8_t* header);
// Whether two headers belong to one stream: the fields that stay the same from frame to frame
// (version, layer, sampling rate, channels) agree.
bool sameStream(RawKind kind, const std::uint8_t* a, const std::uint8_t* b);
// The MPEG audio layer (1, 2 or 3) of an MP3 frame header.
int mpegLayerOf(const std::uint8_t* header);

// Splits the bytes of one connection into frames and what lies between them. A frame counts
// once the header of the next frame of the same stream follows it (two such headers after it
// while the cutter looks for its first frame), or, at the end of the bytes, when it is whole.
class FrameCutter {
  public:
    struct Piece {
        std::int64_t offset = 0; // where it begins in the connection's bytes
        std::size_t size = 0;
        bool frame = false; // else bytes between frames, as the station sent them
        // Stray bytes after a frame of these bytes, not before the first one (the part of a
        // frame that a connection or a stretch began in).
        bool afterFrame = false;
    };

    explicit FrameCutter(RawKind kind) : kind_(kind) {}

    RawKind kind() const { return kind_; }
    // Bytes at `offset` of the connection. Bytes that do not follow on from those added before
    // (a new connection, a stretch left out) drop what is held and look for a frame afresh.
    void add(std::int64_t offset, const std::uint8_t* data, std::size_t size);
    // Drops what is held: the next bytes come from a new connection.
    void restart();
    // The next piece that is decided; nothing while more bytes are needed. With `last`, no more
    // bytes come: a frame whole by its length counts, and an unfinished frame is no piece.
    std::optional<Piece> next(bool last = false);
    // The bytes of a piece that next() has just given (valid until the next add or restart).
    const std::uint8_t* bytesOf(const Piece& piece) const;

  private:
    bool followedByFrames(std::size_t at, std::size_t length, int wanted, bool last,
                          bool& undecided) const;
    void dropTaken();

    RawKind kind_;
    std::vector<std::uint8_t> held_;
    std::int64_t heldOffset_ = 0; // the connection offset of held_[0]
    std::size_t scan_ = 0;        // where in held_ the next piece begins
    bool searching_ = true;       // no frame found since the start or since the last stray bytes
    bool foundFrame_ = false;     // since the bytes began
};

} // namespace audio::detail
