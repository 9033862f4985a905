// The listener's own stations file, which other players write too: every entry lies within the
// text, in order and apart; what is listed is a network address on one line with a clean name.
#include "store/m3u_lines.h"
#include "store/my_stations.h"

#include <cstddef>
#include <cstdint>

namespace {

bool oneCleanLine(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::size_t last = 0;
    for (const auto& entry : store::m3u::entriesOf(body)) {
        if (entry.begin < last || entry.end < entry.begin || entry.end > body.size())
            __builtin_trap();
        last = entry.end;
    }
    for (const auto& station : store::listedStations(body)) {
        if (!store::isStationAddress(station.address)) __builtin_trap();
        if (station.name.empty() || !oneCleanLine(station.name) || !oneCleanLine(station.address))
            __builtin_trap();
    }
    return 0;
}
