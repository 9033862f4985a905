// Entry addresses and the walk over a playlist: the first line is the address the playlist was
// served from, the rest its body, read as each kind in turn. Whatever the bytes, every address
// handed out has a stream scheme and a host, carries no byte a request line cannot, and the
// walk stays within its bounds.
#include "playlist/entry_address.h"
#include "playlist/walk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void checkAddress(const std::string& address) {
    if (!playlist::isStreamScheme(playlist::schemeOf(address))) __builtin_trap();
    for (char ch : address) {
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>') __builtin_trap();
    }
    // An address that came out of the resolution resolves to itself.
    if (playlist::entryAddress(address, address) != address) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\n');
    const std::string base(input.substr(0, split));
    const auto body = split == std::string_view::npos ? std::string_view{} : input.substr(split);
    for (auto kind : {playlist::Kind::m3u, playlist::Kind::pls, playlist::Kind::asx,
                      playlist::Kind::reference}) {
        playlist::Limits limits;
        playlist::Walk walk(base, limits);
        std::size_t handedOut = 0;
        for (auto step = walk.next(); step; step = walk.next()) {
            if (++handedOut > limits.maxTries || step->depth > limits.maxDepth) __builtin_trap();
            if (step->depth > 0) checkAddress(step->address);
            // Every address serves the same body again: the walk must still end.
            walk.expand(step->address, kind, body);
        }
    }
    return 0;
}
