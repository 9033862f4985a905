// The ID3v1 block as the engine finds it at the end of a file, and the title line the player
// makes of its fields.
#include "playback.h"

#include "audio/id3v1.h"
#include "text/characters.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// One scratch file per process, rewritten for every input: a memory file, opened by its name as
// any other file is (a file on disk would wait on the disk at every rewrite, and stay behind
// after a crash).
class ScratchFile {
  public:
    ScratchFile() : fd_(::memfd_create("fuzz_id3v1.mp3", 0)) {
        if (fd_ < 0) std::abort();
    }
    ~ScratchFile() { ::close(fd_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& holding(std::string_view bytes) const {
        if (::ftruncate(fd_, 0) != 0 ||
            ::pwrite(fd_, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
            std::abort();
        return name_;
    }

  private:
    int fd_;
    std::string name_ = "/proc/self/fd/" + std::to_string(fd_);
};

void checkTitleLine(std::string_view block) {
    const std::string line = streamplayer::id3v1TitleText(block);
    // Artist, title and year, each cut at its width and at its first zero byte; every cp1251
    // byte is one character of the UTF-8 line.
    const std::size_t characters = text::characterCount(line);
    if (characters < 6 || characters > 30 + 3 + 30 + 3 + 4) __builtin_trap();
    if (text::wellFormedUtf8(line) != line) __builtin_trap();
    if (line.find('\0') != std::string::npos) __builtin_trap();
}

void checkBlockFromFile(std::string_view bytes) {
    static const ScratchFile scratch;
    const auto block = audio::detail::readId3v1(scratch.holding(bytes));
    const bool tagged = bytes.size() >= 128 && bytes.substr(bytes.size() - 128, 3) == "TAG";
    if (block.has_value() != tagged) __builtin_trap();
    if (block && *block != bytes.substr(bytes.size() - 128)) __builtin_trap();
    if (block) checkTitleLine(*block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkTitleLine(bytes);
    checkBlockFromFile(bytes);
    return 0;
}
