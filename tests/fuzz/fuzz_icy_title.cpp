// Stream metadata as the engine hands it on (UTF-8 turned into cp1251, anything else as it
// came) and the title that the display cuts from it; the display's other sums on numbers
// from the engine (bar heights from magnitudes, elapsed time from seconds).
#include "monitor.h"

#include "audio/metadata_text.h"
#include "text/cp1251.h"
#include "visual_constants.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view padding = "     ";

void checkTitle(std::string_view metadata) {
    const std::string title = streamplayer::titleFromMetadata(metadata);
    if (title.size() < 2 * padding.size() || title.size() > 40 + 2 * padding.size())
        __builtin_trap();
    if (!title.starts_with(padding) || !title.ends_with(padding)) __builtin_trap();
    const std::string_view shown = metadata.substr(0, metadata.find('\0'));
    const std::string_view middle =
        std::string_view(title).substr(padding.size(), title.size() - 2 * padding.size());
    // From the 14th character to the value's closing "';" (or the end), at most 40 of them.
    std::string_view value = shown.size() > 13 ? shown.substr(13) : std::string_view{};
    value = value.substr(0, value.find("';"));
    if (middle != value.substr(0, 40)) __builtin_trap();
    if (middle.find("';") != std::string_view::npos) __builtin_trap();
}

void checkConversion(const std::string& raw) {
    const std::string program = audio::detail::metadataAsProgramText(raw);
    if (text::isNonAsciiUtf8(raw)) {
        // One cp1251 byte per character: never longer than the UTF-8 it came from.
        if (program.size() >= raw.size()) __builtin_trap();
    } else if (program != raw) {
        __builtin_trap();
    }
    // Every cp1251 byte has a character and comes back from it.
    if (text::utf8ToCp1251(text::cp1251ToUtf8(raw)) != raw) __builtin_trap();
}

void checkNumbers(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return;
    float magnitude = 0;
    std::memcpy(&magnitude, data, sizeof magnitude);
    const int h = streamplayer::barHeightFor(magnitude);
    if (h < 0 || h > streamplayer::barHeight) __builtin_trap();
    int seconds = 0;
    std::memcpy(&seconds, data, sizeof seconds);
    const std::string elapsed = streamplayer::elapsedText(seconds);
    if (elapsed.find(':') == std::string::npos) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    checkConversion(raw);
    checkTitle(audio::detail::metadataAsProgramText(raw));
    checkTitle(raw);
    checkNumbers(data, size);
    return 0;
}
