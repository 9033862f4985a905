#include "frame_sync.h"

namespace audio::detail {
namespace {

std::size_t mpegFrameLength(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3; // 0: MPEG-2.5, 1: reserved, 2: MPEG-2, 3: MPEG-1
    const int layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const bool reservedEmphasis = (h[3] & 3) == 2;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || reservedEmphasis)
        return 0;
    const int layer = 4 - layerBits;
    const bool mpeg1 = version == 3;
    static constexpr int kbps[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int mpeg1Rates[3] = {44100, 48000, 32000};
    const int rate = mpeg1Rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = kbps[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
    const int padding = (h[2] >> 1) & 1;
    if (layer == 1) return std::size_t((12 * bitrate / rate + padding) * 4);
    const int perSlot = layer == 3 && !mpeg1 ? 72 : 144;
    return std::size_t(perSlot * bitrate / rate + padding);
}

std::size_t adtsFrameLength(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) return 0; // sync, layer 0
    if (((h[2] >> 2) & 0xF) >= 13) return 0;             // no such sampling rate
    const std::size_t length =
        std::size_t((h[3] & 3) << 11) | std::size_t(h[4] << 3) | std::size_t(h[5] >> 5);
    const std::size_t headerSize = (h[1] & 1) ? 7 : 9; // without / with a CRC
    return length > headerSize ? length : 0;
}

} // namespace

std::size_t frameLengthAt(RawKind kind, const std::uint8_t* header) {
    return kind == RawKind::mp3 ? mpegFrameLength(header) : adtsFrameLength(header);
}

bool sameStream(RawKind kind, const std::uint8_t* a, const std::uint8_t* b) {
    if (kind == RawKind::mp3) {
        const bool monoA = (a[3] >> 6) == 3, monoB = (b[3] >> 6) == 3;
        return (a[1] & 0xFE) == (b[1] & 0xFE) && (a[2] & 0x0C) == (b[2] & 0x0C) && monoA == monoB;
    }
    return a[1] == b[1] && (a[2] & 0xFD) == (b[2] & 0xFD) && (a[3] & 0xC0) == (b[3] & 0xC0);
}

int mpegLayerOf(const std::uint8_t* header) {
    return 4 - ((header[1] >> 1) & 3);
}

void FrameCutter::add(std::int64_t offset, const std::uint8_t* data, std::size_t size) {
    if (offset != heldOffset_ + std::int64_t(held_.size())) {
        held_.clear();
        heldOffset_ = offset;
        scan_ = 0;
        searching_ = true;
        foundFrame_ = false;
    } else {
        dropTaken();
    }
    held_.insert(held_.end(), data, data + size);
}

void FrameCutter::restart() {
    held_.clear();
    heldOffset_ = -1; // whatever comes next does not follow on
    scan_ = 0;
    searching_ = true;
    foundFrame_ = false;
}

void FrameCutter::dropTaken() {
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(scan_));
    heldOffset_ += std::int64_t(scan_);
    scan_ = 0;
}

const std::uint8_t* FrameCutter::bytesOf(const Piece& piece) const {
    return held_.data() + (piece.offset - heldOffset_);
}

bool FrameCutter::followedByFrames(std::size_t at, std::size_t length, int wanted, bool last,
                                   bool& undecided) const {
    const std::uint8_t* first = &held_[at];
    std::size_t next = at + length;
    for (int i = 0; i < wanted; ++i) {
        if (held_.size() < next + frameHeaderBytes) {
            if (last && held_.size() >= at + length) return true; // whole, and nothing follows
            undecided = true; // more bytes tell, or, at the end, an unfinished frame: no piece
            return false;
        }
        const std::uint8_t* header = &held_[next];
        const std::size_t l = frameLengthAt(kind_, header);
        if (l == 0 || !sameStream(kind_, first, header)) return false;
        next += l;
    }
    return true;
}

std::optional<FrameCutter::Piece> FrameCutter::next(bool last) {
    const std::size_t start = scan_;
    std::size_t at = scan_;
    while (held_.size() - at >= frameHeaderBytes) {
        const std::size_t length = frameLengthAt(kind_, &held_[at]);
        if (length > 0) {
            bool undecided = false;
            if (followedByFrames(at, length, searching_ ? 2 : 1, last, undecided)) {
                if (at > start) break; // the stray bytes before it come first
                scan_ = at + length;
                searching_ = false;
                foundFrame_ = true;
                return Piece{heldOffset_ + std::int64_t(at), length, true, false};
            }
            if (undecided) break;
        }
        ++at;
    }
    if (at == start) return std::nullopt;
    scan_ = at;
    searching_ = true;
    return Piece{heldOffset_ + std::int64_t(start), at - start, false, foundFrame_};
}

} // namespace audio::detail
