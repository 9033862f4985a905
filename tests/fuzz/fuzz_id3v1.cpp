// The ID3v1 block as the engine finds it at the end of a file, and the title line the player
// makes of its fields.
#include "playback.h"

#include "audio/id3v1.h"
#include "text/characters.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// One scratch file per process, rewritten for every input.
const std::string& scratchFile() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_id3v1." +
                           std::to_string(::getpid()) + ".mp3";
        std::atexit([] { std::remove(scratchFile().c_str()); });
        return name;
    }();
    return path;
}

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
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    const auto block = audio::detail::readId3v1(scratchFile());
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
