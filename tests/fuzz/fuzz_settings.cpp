// The settings file read, written and read again: the same entries, and a second write gives
// the same bytes. Every written line ends in CR LF.
#include "settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using streamplayer::SettingsDocument;
using streamplayer::SettingsEntry;

bool sameEntries(const SettingsDocument& a, const SettingsDocument& b) {
    if (a.utf8 != b.utf8 || a.entries.size() != b.entries.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const SettingsEntry& x = a.entries[i];
        const SettingsEntry& y = b.entries[i];
        if (x.kind != y.kind || x.key != y.key || x.value != y.value) return false;
    }
    return true;
}

bool everyLineEndsInCrLf(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return text.empty() || text.ends_with("\r\n");
}

void checkCodePointMapping(std::string_view bytes) {
    // Byte -> code point -> byte is lossless; text -> bytes is either exact or refused.
    if (streamplayer::utf8ToBytes(streamplayer::bytesToUtf8(bytes)) != bytes) __builtin_trap();
    const std::string back = streamplayer::utf8ToBytes(bytes);
    if (!back.empty() && streamplayer::bytesToUtf8(back) != bytes) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SettingsDocument first = streamplayer::parseSettings(bytes);
    const std::string written = streamplayer::formatSettings(first);
    if (!everyLineEndsInCrLf(written)) __builtin_trap();
    // A plain file stays plain: read back, it gives the same entries and writes the same bytes.
    if (!first.utf8 && written.starts_with("\xEF\xBB\xBF")) __builtin_trap();
    const SettingsDocument second = streamplayer::parseSettings(written);
    if (!sameEntries(first, second)) __builtin_trap();
    if (streamplayer::formatSettings(second) != written) __builtin_trap();
    for (const auto& entry : first.entries) {
        if (!streamplayer::settingsKeysMatch(entry.key, entry.key)) __builtin_trap();
        if (entry.kind == SettingsEntry::Kind::pair && !entry.value.empty() &&
            streamplayer::settingsKeysMatch(entry.key, entry.value) !=
                streamplayer::settingsKeysMatch(entry.value, entry.key))
            __builtin_trap();
    }
    checkCodePointMapping(bytes);
    return 0;
}
