#include "midi_length.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace audio::detail {
namespace {

class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::size_t left() const { return bytes_.size() - pos_; }
    bool byte(std::uint8_t& out) {
        if (atEnd()) return false;
        out = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool bigEndian(int count, std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            std::uint8_t b;
            if (!byte(b)) return false;
            out = (out << 8) | b;
        }
        return true;
    }
    // Variable-length quantity: at most four bytes of seven bits.
    bool quantity(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!byte(b)) return false;
            out = (out << 7) | (b & 0x7f);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool skip(std::size_t count) {
        if (count > left()) return false;
        pos_ += count;
        return true;
    }
    std::string_view take(std::size_t count) {
        const auto part = bytes_.substr(pos_, count);
        pos_ += part.size();
        return part;
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Walks one track's events; records tempo changes and returns the tick of its last event.
bool walkTrack(std::string_view track, std::multimap<long long, std::uint32_t>& tempos,
               long long& lastTick) {
    Reader r(track);
    long long tick = 0;
    std::uint8_t running = 0;
    while (!r.atEnd()) {
        std::uint32_t delta;
        if (!r.quantity(delta)) return false;
        tick += delta;
        std::uint8_t status;
        if (!r.byte(status)) return false;
        if (status == 0xff) {
            std::uint8_t type;
            std::uint32_t length;
            if (!r.byte(type) || !r.quantity(length)) return false;
            const std::string_view data = r.take(length);
            if (data.size() != length) return false;
            if (type == 0x51 && length == 3) {
                const auto tempo = (std::uint32_t(std::uint8_t(data[0])) << 16) |
                                   (std::uint32_t(std::uint8_t(data[1])) << 8) |
                                   std::uint8_t(data[2]);
                tempos.emplace(tick, tempo);
            }
            lastTick = std::max(lastTick, tick);
            if (type == 0x2f) return true;
            continue;
        }
        if (status == 0xf0 || status == 0xf7) {
            std::uint32_t length;
            if (!r.quantity(length) || !r.skip(length)) return false;
            lastTick = std::max(lastTick, tick);
            continue;
        }
        int dataBytes;
        if (status & 0x80) {
            running = status;
            dataBytes = ((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0) ? 1 : 2;
        } else {
            if (!running) return false;
            dataBytes = ((running & 0xf0) == 0xc0 || (running & 0xf0) == 0xd0) ? 0 : 1;
        }
        if (!r.skip(dataBytes)) return false;
        lastTick = std::max(lastTick, tick);
    }
    return true; // a track without an end-of-track event is tolerated
}

double ticksToSeconds(long long ticks, std::uint16_t division,
                      const std::multimap<long long, std::uint32_t>& tempos) {
    if (division & 0x8000) {
        const int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
        const int ticksPerFrame = division & 0xff;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) return 0;
        return static_cast<double>(ticks) / (framesPerSecond * ticksPerFrame);
    }
    if (division == 0) return 0;
    double seconds = 0;
    long long at = 0;
    std::uint32_t tempo = 500000; // microseconds per quarter note until the first change
    for (const auto& [tick, newTempo] : tempos) {
        if (tick >= ticks) break;
        seconds += static_cast<double>(tick - at) * tempo / (1e6 * division);
        at = tick;
        tempo = newTempo;
    }
    return seconds + static_cast<double>(ticks - at) * tempo / (1e6 * division);
}

} // namespace

std::optional<MidiLength> midiLength(std::string_view file) {
    Reader r(file);
    if (file.substr(0, 4) != "MThd" || !r.skip(4)) return std::nullopt;
    std::uint32_t headerLength, format, trackCount, division;
    if (!r.bigEndian(4, headerLength) || headerLength < 6 || !r.bigEndian(2, format) ||
        !r.bigEndian(2, trackCount) || !r.bigEndian(2, division) || !r.skip(headerLength - 6))
        return std::nullopt;
    if (format > 2 || trackCount == 0) return std::nullopt;

    std::multimap<long long, std::uint32_t> tempos;
    MidiLength result;
    std::uint32_t tracksRead = 0;
    while (tracksRead < trackCount && r.left() >= 8) {
        const std::string_view id = r.take(4);
        std::uint32_t length;
        if (!r.bigEndian(4, length)) return std::nullopt;
        const std::string_view chunk = r.take(length);
        if (id != "MTrk") continue; // unknown chunks are skipped
        if (!walkTrack(chunk, tempos, result.lastTick)) return std::nullopt;
        ++tracksRead;
    }
    if (tracksRead == 0) return std::nullopt;
    result.seconds = ticksToSeconds(result.lastTick, static_cast<std::uint16_t>(division), tempos);
    return result;
}

} // namespace audio::detail
