// Stream metadata as the engine hands it on (UTF-8 kept, anything else read as cp1251) and the
// title that the display cuts from it; the display's other sums on numbers from the engine (bar
// heights from magnitudes, elapsed time from seconds).
#include "monitor.h"

#include "audio/metadata_text.h"
#include "text/characters.h"
#include "text/cp1251.h"
#include "visual_constants.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view padding = "     ";

// Characters as the display counts them: a well-formed UTF-8 sequence is one, and so is each
// byte that is not part of one.
std::size_t charactersIn(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < s.size(); ++count) {
        char32_t c = 0;
        text::nextCodePoint(s, pos, c);
    }
    return count;
}

std::string_view afterCharacters(std::string_view s, std::size_t count) {
    std::size_t pos = 0;
    for (; count > 0 && pos < s.size(); --count) {
        char32_t c = 0;
        text::nextCodePoint(s, pos, c);
    }
    return s.substr(pos);
}

bool wellFormed(std::string_view s) {
    return text::wellFormedUtf8(s) == s;
}

void checkTitle(std::string_view metadata) {
    const std::string title = streamplayer::titleFromMetadata(metadata);
    if (title.size() < 2 * padding.size()) __builtin_trap();
    if (!title.starts_with(padding) || !title.ends_with(padding)) __builtin_trap();
    const std::string_view shown = metadata.substr(0, metadata.find('\0'));
    const std::string_view middle =
        std::string_view(title).substr(padding.size(), title.size() - 2 * padding.size());
    // From the 14th character to the value's closing "';" (or the end), at most 40 characters.
    std::string_view value = charactersIn(shown) > 13 ? afterCharacters(shown, 13) : "";
    value = value.substr(0, value.find("';"));
    if (!value.starts_with(middle)) __builtin_trap();
    if (charactersIn(middle) != std::min<std::size_t>(charactersIn(value), 40)) __builtin_trap();
    if (middle.find("';") != std::string_view::npos) __builtin_trap();
    // A cut of well-formed text never ends inside a character.
    if (wellFormed(value) && middle.size() < value.size() &&
        (static_cast<unsigned char>(value[middle.size()]) & 0xC0) == 0x80)
        __builtin_trap();
}

void checkConversion(const std::string& raw) {
    const std::string program = audio::detail::metadataAsProgramText(raw);
    // Program text is always well-formed UTF-8.
    if (!wellFormed(program)) __builtin_trap();
    if (text::isNonAsciiUtf8(raw)) {
        if (program != raw) __builtin_trap();
    } else {
        // Anything else was cp1251: one character per byte, and it comes back whole.
        if (charactersIn(program) != raw.size()) __builtin_trap();
        if (text::utf8ToCp1251(program) != raw) __builtin_trap();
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
