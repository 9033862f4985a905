#pragma once
// Where a playlist entry points: entries may be relative to the playlist's own address, may be
// typed with blanks or non-ASCII letters, and may name anything at all (a local file, a Windows
// path, another protocol). Pure functions over outside input; fuzzed.
#include "audio/network_policy.h"

#include <optional>
#include <string>
#include <string_view>

namespace playlist {

// Lower-case scheme of an address ("" when it has none).
std::string schemeOf(std::string_view address);

// The schemes an entry may lead to are the engine's stream schemes (http, https, mms, mmsh and
// mmst). Nothing else is opened from a playlist, least of all file:.
using audio::network::isStreamScheme;

// The entry as an absolute address: resolved against `base` (the address the playlist was
// finally served from) the way a browser resolves a link, with the bytes a request line cannot
// carry (blanks, controls, quotes, non-ASCII) percent-encoded, also where they come from the
// base. Nothing when it does not come
// out as an address of a stream scheme with a host.
std::optional<std::string> entryAddress(std::string_view base, std::string_view entry);

} // namespace playlist
