/*
 * Builds file names and tag texts out of what a station sends. streamTitleOf takes the title out
 * of the metadata; from such a title artistAndTitleOf makes the tags and recordingStem the file
 * name, using cleanName to keep it one plain name.
 */
#include "recording_names.h"

#include "text/characters.h"

namespace audio::detail {
namespace {

// A cut at `maxBytes` that leaves no part of a character behind.
std::string_view cutAtCharacter(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    std::size_t end = maxBytes;
    // s[end] is the first byte left out; if it continues a character, the cut moves back to where
    // that character starts: "aé" (3 bytes) cut at 2 gives "a".
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return s.substr(0, end);
}

} // namespace

std::string streamTitleOf(std::string_view metadata) {
    constexpr std::string_view key = "StreamTitle='";
    const std::size_t at = metadata.find(key);
    if (at == std::string_view::npos) return {};
    const std::string_view rest = metadata.substr(at + key.size());
    // Quote and semicolon are sought together, so the apostrophe in "Don't Stop" does not end the
    // title.
    return std::string(rest.substr(0, rest.find("';")));
}

ArtistAndTitle artistAndTitleOf(std::string_view streamTitle) {
    const std::string line = text::singleLine(streamTitle);
    const std::string_view whole = text::trimmed(line);
    // The first dash splits: "A - B - C" is artist "A", title "B - C".
    const std::size_t dash = whole.find(" - ");
    if (dash == std::string_view::npos) return {{}, std::string(whole)};
    return {std::string(text::trimmed(whole.substr(0, dash))),
            std::string(text::trimmed(whole.substr(dash + 3)))};
}

std::string cleanName(std::string_view text, std::size_t maxBytes) {
    std::string name;
    for (char c : text::singleLine(text)) {
        if (c == '/') c = '_';
        if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
        if (c == '.' && name.empty()) continue;
        name.push_back(c);
    }
    // Trimmed after the cut, which may leave a blank at the end.
    return std::string(text::trimmedRight(cutAtCharacter(name, maxBytes), " "));
}

std::string recordingStem(const std::tm& local, std::string_view title,
                          std::size_t extensionBytes) {
    char stamp[32];
    const std::size_t stampBytes = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    std::string stem(stamp, stampBytes);
    // For "mp3", 19 bytes of time, a blank, a dot, 3 and 5 make 29, leaving the title 226.
    const std::size_t used = stem.size() + 1 + 1 + extensionBytes + takenNameRoom;
    if (used >= maxNameBytes) return stem;
    const std::string cleaned = cleanName(title, maxNameBytes - used);
    if (!cleaned.empty()) stem += " " + cleaned;
    return stem;
}

} // namespace audio::detail
