// The directory's station answers: whatever the bytes, at most the limit of stations, each with
// an http(s) address in ASCII and texts without control characters.
#include "directory/station_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool isCleanText(std::string_view text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

bool isPlayable(std::string_view address) {
    if (!address.starts_with("http://") && !address.starts_with("https://")) return false;
    for (const unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

bool isId(std::string_view id) {
    for (const char c : id)
        if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f') && !(c >= 'A' && c <= 'F') &&
            c != '-')
            return false;
    return id.size() <= 64;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    const auto stations = directory::parseStations(json);
    if (!stations) return 0;
    if (stations->size() > directory::maxStations) __builtin_trap();
    for (const auto& s : *stations) {
        if (!isPlayable(s.address)) __builtin_trap();
        if (!isCleanText(s.name) || !isCleanText(s.country) || !isCleanText(s.codec))
            __builtin_trap();
        if (!isId(s.uuid) || s.bitrate < 0) __builtin_trap();
    }
    if (directory::parseStations(json, 1)->size() > 1) __builtin_trap();
    return 0;
}
