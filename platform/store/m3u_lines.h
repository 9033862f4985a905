#pragma once
// An extended M3U text cut into its entries, each with the bytes its own lines span, so that a
// change of the list touches the lines of the entries it adds, removes or moves and no other.
#include "my_stations.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace store::m3u {

struct Entry {
    std::size_t begin = 0; // the first byte of the entry's own lines
    std::size_t end = 0;   // past the line end of its address line
    std::string address;   // the address line, blanks around it removed
    std::string name;      // the #EXTINF's title as program text, else the address
    bool listed = false;   // the address is one the players may open
};

// Every entry of the text in order: each address line with the lines above it that are its own
// (its #EXTINF with whatever stands between that and the address, and the #EXT option lines
// right above either). Other lines belong to no entry.
std::vector<Entry> entriesOf(std::string_view m3u);

// The line end the text uses: "\r\n" when its first line ends so, else "\n".
std::string_view lineEndOf(std::string_view m3u);

// The lines of a new entry, each ended by lineEnd.
std::string entryLines(const Station& station, std::string_view lineEnd);

} // namespace store::m3u
