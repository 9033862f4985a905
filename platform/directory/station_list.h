#pragma once
// The directory's JSON answers read into stations and server addresses. Pure functions over
// bytes: what a server sends is outside input, so no field is trusted for its type, length or
// content, and they are fuzzed.
#include "directory.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace directory {

// A station search's answer (a JSON array of station objects) as stations, in its order, at
// most `limit`. A station without a usable http/https address is left out; a field of the
// wrong type counts as missing. Nothing when the bytes are no JSON array (the server failed).
std::optional<std::vector<Station>> parseStations(std::string_view json,
                                                  std::size_t limit = maxStations);

// Field cleaners, also used for the fields of a single station.
// UTF-8 (malformed sequences as "?") with control characters as blanks, cut to at most
// maxCharacters characters.
std::string programText(std::string_view utf8, std::size_t maxCharacters);
// An http or https address with a host, as ASCII (anything else percent-encoded); "" when the
// text is not one or is longer than an address should be.
std::string playableAddress(std::string_view utf8);
// The text itself when it is 1..64 hex digits and dashes, else "".
std::string stationId(std::string_view text);

} // namespace directory
