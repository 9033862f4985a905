#pragma once
// The ID3v2.3 tag a recorded MP3 or AAC file begins with: the artist and the title the station
// announced, which players and file managers show.
#include <string>
#include <string_view>

namespace audio::detail {

// A tag with a TPE1 (artist) and a TIT2 (title) frame for the fields that are not empty; ""
// when both are. The texts are UTF-8; a text that Latin-1 spells is written in Latin-1, any
// other in UTF-16 with a byte order mark, as ID3v2.3 readers expect.
std::string id3v2Tag(std::string_view artist, std::string_view title);

} // namespace audio::detail
