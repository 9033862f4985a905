// Every parser and the choice of parser over arbitrary bytes: no crash, no entry that is empty
// or carries the white space that parsing trims.
#include "webview/playlist_parse.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pl = webview::playlist;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    for (auto kind : {pl::Kind::m3u, pl::Kind::pls, pl::Kind::asx, pl::Kind::reference}) {
        for (const auto& entry : pl::parse(kind, body)) {
            if (entry.empty()) __builtin_trap();
            if (kind != pl::Kind::asx && (entry.front() == ' ' || entry.back() == ' '))
                __builtin_trap();
        }
    }
    auto split = body.find('\n');
    auto head = body.substr(0, split == std::string_view::npos ? 0 : split);
    pl::decide(head, head, body);
    pl::sniff(body);
    return 0;
}
