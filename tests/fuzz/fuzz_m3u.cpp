// The .m3u parser: one entry per line that is neither empty nor a comment.
#include "playlist_checks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto entries = playlist::parseM3u(body);
    fuzzcheck::checkEntries(entries, false);
    fuzzcheck::checkPiecesOf(body, entries);
    for (const auto& entry : entries)
        if (entry.front() == '#') __builtin_trap();
    if (playlist::parse(playlist::Kind::m3u, body) != entries) __builtin_trap();
    fuzzcheck::checkChoice(body);
    return 0;
}
