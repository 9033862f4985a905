// The .asx parser: the href of every <ref> outside comments, character references decoded.
#include "playlist_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace pl = playlist;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto entries = pl::parseAsx(body);
    // A quoted value may run over line breaks; it is still trimmed and never empty.
    fuzzcheck::checkEntries(entries, true);
    if (!fuzzcheck::hasMark(body) &&
        entries.size() > std::size_t(std::count(body.begin(), body.end(), '<')))
        __builtin_trap();
    if (pl::parse(pl::Kind::asx, body) != entries) __builtin_trap();
    fuzzcheck::checkChoice(body);
    return 0;
}
