// The list file's lines as "Загрузить" rebuilds them: every line ends in CR LF, nothing but
// the line ends changes, and rebuilding again changes nothing.
#include "listwindow.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool isBreak(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

std::string withoutBreaks(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (!isBreak(c)) out += c;
    return out;
}

bool onlyCrLfBreaks(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0') return false;
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::string lines = webplayer::rejoinLines(content);
    if (content.empty() != lines.empty()) __builtin_trap();
    if (!lines.empty() && !lines.ends_with("\r\n")) __builtin_trap();
    if (!onlyCrLfBreaks(lines)) __builtin_trap();
    if (withoutBreaks(lines) != withoutBreaks(content)) __builtin_trap();
    if (webplayer::rejoinLines(lines) != lines) __builtin_trap();
    // No more lines than line ends, plus one for a last line without an end.
    std::size_t breaks = 0;
    for (const char c : content)
        breaks += isBreak(c);
    std::size_t lineCount = 0;
    for (std::size_t at = lines.find("\r\n"); at != std::string::npos;
         at = lines.find("\r\n", at + 2))
        ++lineCount;
    if (lineCount > breaks + 1) __builtin_trap();
    return 0;
}
