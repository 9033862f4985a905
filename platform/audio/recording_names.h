#pragma once
// The names of what a recording writes: "<station>/<YYYY-MM-DD HH-MM-SS> <title>.<ext>", made
// from outside text (the station's name, the title it announces) that must stay one plain name
// of a file or folder whatever it holds, in any script.
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace audio::detail {

// The longest name a Linux file system takes, in bytes.
inline constexpr std::size_t maxNameBytes = 255;
// What a number added to a name that is taken may need: " (99)".
inline constexpr std::size_t takenNameRoom = 5;

// The title in ICY metadata (program text): the text of StreamTitle='...' up to its closing
// "';", or to the end; "" when there is none.
std::string streamTitleOf(std::string_view metadata);

struct ArtistAndTitle {
    std::string artist; // "" when the title names none
    std::string title;
};
// "Artist - Title", as stations announce; a text without " - " is all title. Each is one line:
// malformed UTF-8 becomes '?', control characters blanks, and no blanks are left around them.
ArtistAndTitle artistAndTitleOf(std::string_view streamTitle);

// One name of a file or folder from outside text: malformed UTF-8 becomes '?', control
// characters blanks, '/' becomes '_', runs of blanks one blank, none at either end, and no dot
// at the start (no "..", no hidden file); at most maxBytes bytes, cut between characters.
std::string cleanName(std::string_view text, std::size_t maxBytes = maxNameBytes);

// "<YYYY-MM-DD HH-MM-SS> <title>" for a file begun at `local` (the time alone without a title),
// the title cut so that the name with "." and an extension of `extensionBytes` bytes, and a
// number for a name that is taken, stays within maxNameBytes.
std::string recordingStem(const std::tm& local, std::string_view title, std::size_t extensionBytes);

} // namespace audio::detail
