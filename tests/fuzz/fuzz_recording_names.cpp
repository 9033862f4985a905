// What a recording makes of a station's ICY metadata and name, on any bytes: the stream title is
// the text between its quotes; artist and title are each one clean line; a file or folder name
// is one plain name (no "/", no control character, no dot or blank at its start, no blank at
// its end or twice, never "." or ".."), well-formed and within its bytes; a file's whole name
// stays within what a Linux file system takes.
//
// The first input byte gives the room a name has and the length of the file's extension.
#include "audio/metadata_text.h"
#include "audio/recording_names.h"
#include "text/characters.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace {

using audio::detail::maxNameBytes;

bool wellFormed(std::string_view s) {
    return text::wellFormedUtf8(s) == s;
}

bool cleanLine(std::string_view s) {
    return wellFormed(s) && text::singleLine(s) == s && text::trimmed(s) == s;
}

void checkTitle(const std::string& metadata) {
    constexpr std::string_view key = "StreamTitle='";
    const std::string title = audio::detail::streamTitleOf(metadata);
    const auto at = metadata.find(key);
    if (at == std::string::npos) {
        if (!title.empty()) __builtin_trap();
        return;
    }
    if (metadata.compare(at + key.size(), title.size(), title) != 0) __builtin_trap();
    if (title.find("';") != std::string::npos) __builtin_trap();
    const auto [artist, named] = audio::detail::artistAndTitleOf(title);
    if (!cleanLine(artist) || !cleanLine(named)) __builtin_trap();
    if (!artist.empty() && text::singleLine(title).find(" - ") == std::string::npos)
        __builtin_trap();
}

void checkName(std::string_view text, std::size_t maxBytes) {
    const std::string name = audio::detail::cleanName(text, maxBytes);
    if (name.size() > maxBytes || !wellFormed(name)) __builtin_trap();
    if (name == "." || name == ".." || name.starts_with('.')) __builtin_trap();
    if (name.find('/') != std::string::npos || name.find("  ") != std::string::npos)
        __builtin_trap();
    if (name.starts_with(' ') || name.ends_with(' ') || text::singleLine(name) != name)
        __builtin_trap();
}

void checkStem(std::string_view title, std::size_t extensionBytes) {
    std::tm local{};
    local.tm_year = 124, local.tm_mon = 11, local.tm_mday = 31;
    local.tm_hour = 23, local.tm_min = 59, local.tm_sec = 58;
    const std::string stem = audio::detail::recordingStem(local, title, extensionBytes);
    if (!stem.starts_with("2024-12-31 23-59-58")) __builtin_trap();
    // ".<extension>" and a number for a name that is taken still fit.
    if (stem.size() + 1 + extensionBytes + audio::detail::takenNameRoom > maxNameBytes &&
        stem.size() > 19)
        __builtin_trap();
    if (stem.size() > 19) checkName(std::string_view(stem).substr(20), maxNameBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t room = data[0];
    const std::size_t extensionBytes = data[0] % 16;
    const std::string raw(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string metadata = audio::detail::metadataAsProgramText(raw);
    checkTitle(metadata);
    checkName(raw, maxNameBytes);
    checkName(raw, room);
    checkStem(audio::detail::streamTitleOf(metadata), extensionBytes);
    checkStem(raw, 255 - extensionBytes);
    return 0;
}
