// The .pls parser (File<n>=) and the Windows Media reference file (Ref<n>=): values of
// numbered keys, never more than the lines that hold an "=".
#include "playlist_checks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void checkNumbered(std::string_view body, const std::vector<std::string>& entries) {
    fuzzcheck::checkEntries(entries, false);
    fuzzcheck::checkPiecesOf(body, entries);
    if (!fuzzcheck::hasMark(body) &&
        entries.size() > std::size_t(std::count(body.begin(), body.end(), '=')))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace pl = playlist;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto files = pl::parsePls(body);
    checkNumbered(body, files);
    checkNumbered(body, pl::parseReference(body));
    if (pl::parse(pl::Kind::pls, body) != files) __builtin_trap();
    fuzzcheck::checkChoice(body);
    return 0;
}
