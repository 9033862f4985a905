// The input FFmpeg reads a source through, on any bytes: leading ID3v2 tags are left out and
// everything after them is handed over whole and in order, the same from a local file as from
// a network connection however its bytes arrive (some read ahead before the input is set up,
// the rest in reads of any size); a file read again from its start gives the same bytes.
//
// The first input bytes choose how: how many of the stream's bytes were read ahead, the most
// a connection delivers at a time, the size of the demuxer's reads, and a tag of our own making
// put before the rest, which must go and take nothing else with it.
#include "audio/connection.h"
#include "audio/local_file.h"
#include "audio/media_input.h"
#include "audio/recording_tap.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

// No recording listens here, so the input never asks its connection for ICY metadata nor hands
// a tap anything: these stand in for the two, which keeps the rest of the engine out of this
// build.
namespace audio::detail {
std::string ioOptionText(AVIOContext*, const char*) {
    __builtin_trap();
}
void StreamTap::bytes(std::int64_t, const std::uint8_t*, std::size_t) {
    __builtin_trap();
}
void StreamTap::title(std::int64_t, std::string) {
    __builtin_trap();
}
} // namespace audio::detail

namespace {

using audio::detail::LocalFile;
using audio::detail::MediaInput;

// What the connection still has to deliver. The context's own opaque stays null, so that
// avio_closep (which MediaInput calls on its connection) finds no URL under it and only frees
// it; one connection is open at a time.
struct Delivery {
    std::string_view rest;
    int most = 1;
};
Delivery delivery;

int deliver(void*, std::uint8_t* into, int size) {
    if (delivery.rest.empty()) return AVERROR_EOF;
    const auto n = std::size_t(std::min({size, delivery.most, int(delivery.rest.size())}));
    std::memcpy(into, delivery.rest.data(), n);
    delivery.rest.remove_prefix(n);
    return int(n);
}

AVIOContext* connectionOver(std::string_view bytes, int most) {
    constexpr int bufferBytes = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferBytes));
    if (!buffer) std::abort();
    AVIOContext* io =
        avio_alloc_context(buffer, bufferBytes, 0, nullptr, deliver, nullptr, nullptr);
    if (!io) std::abort();
    delivery = {bytes, most};
    return io;
}

// Everything the input hands over, in reads of `step` bytes.
std::string everything(const MediaInput& input, int step) {
    std::string out;
    std::string chunk(std::size_t(step), '\0');
    for (;;) {
        const int got =
            avio_read(input.context(), reinterpret_cast<unsigned char*>(chunk.data()), step);
        if (got <= 0) return out;
        out.append(chunk, 0, std::size_t(got));
    }
}

// The bytes as a local file: a memory file, opened by its name as any other file is.
class MemoryFile {
  public:
    explicit MemoryFile(std::string_view bytes) : fd_(::memfd_create("media", 0)) {
        if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            std::abort();
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::string name() const { return "/proc/self/fd/" + std::to_string(fd_); }

  private:
    int fd_;
};

std::string fromFile(std::string_view bytes, int step) {
    const MemoryFile memory(bytes);
    auto file = LocalFile::open(memory.name());
    if (!file) std::abort();
    const auto input = MediaInput::overFile(std::move(*file));
    if (!input) __builtin_trap();
    const std::string out = everything(*input, step);
    if (avio_size(input->context()) != std::int64_t(out.size())) __builtin_trap();
    // A demuxer that goes back to the start (to look for a header again) reads the same.
    if (avio_seek(input->context(), 0, SEEK_SET) != 0 || everything(*input, step) != out)
        __builtin_trap();
    return out;
}

// An ID3v2.4 tag of `bodyBytes`, with its footer when asked.
std::string tagOf(std::size_t bodyBytes, bool footer) {
    std::string size;
    for (int shift = 21; shift >= 0; shift -= 7)
        size += char((bodyBytes >> shift) & 0x7f); // seven bits a byte
    const std::string flags(1, footer ? '\x10' : '\0');
    std::string tag = std::string("ID3\x04\x00", 5) + flags + size + std::string(bodyBytes, 'x');
    if (footer) tag += std::string("3DI\x04\x00", 5) + flags + size;
    return tag;
}

// Both inputs over the bytes: what the file hands over, and that the connection hands over the
// same (or is refused, for tags that claim more than there is).
std::string checkedBoth(std::string_view bytes, std::size_t aheadBytes, int most, int step) {
    const std::string file = fromFile(bytes, step);
    // What is left out is tags at the start, nothing else.
    if (!bytes.ends_with(file)) __builtin_trap();
    if (!bytes.starts_with("ID3") && file != bytes) __builtin_trap();

    const std::size_t ahead = std::min(aheadBytes, bytes.size());
    const auto input = MediaInput::overConnection(connectionOver(bytes.substr(ahead), most),
                                                  std::string(bytes.substr(0, ahead)));
    // Refused only when its tags claim more than it holds: a file then has nothing after them.
    if (!input) {
        if (!file.empty()) __builtin_trap();
        return file;
    }
    if (everything(*input, step) != file) __builtin_trap();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    if (size < 4 || !quiet) return 0;
    const std::size_t aheadBytes = data[0] % 48; // a sniff reads a few dozen bytes at most
    const int most = 1 + data[1] * 16;
    const int step = 1 + data[2] * 32;
    const std::size_t bodyBytes = (data[3] & 0x7f) * 3;
    const bool footer = data[3] & 0x80;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);

    checkedBoth(bytes, aheadBytes, most, step);
    if (bytes.starts_with("ID3")) return 0;
    const std::string tagged = tagOf(bodyBytes, footer) + std::string(bytes);
    if (checkedBoth(tagged, aheadBytes, most, step) != bytes) __builtin_trap();
    return 0;
}
