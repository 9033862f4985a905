#pragma once
// What every playlist parser promises over any bytes: entries that are not empty, carry no
// line break and no surrounding white space, and the same answer every time.
#include "playlist/parse.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzcheck {

inline bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A UTF-8 mark or a UTF-16 one: the parser then works on other bytes than the body's.
inline bool hasMark(std::string_view body) {
    return body.starts_with("\xEF\xBB\xBF") || body.starts_with("\xFF\xFE") ||
           body.starts_with("\xFE\xFF");
}

inline void checkEntries(const std::vector<std::string>& entries, bool mayHoldBreaks) {
    for (const auto& entry : entries) {
        if (entry.empty() || isSpace(entry.front()) || isSpace(entry.back())) __builtin_trap();
        if (!mayHoldBreaks && entry.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    }
}

// Entries taken from the lines as they stand are pieces of the body.
inline void checkPiecesOf(std::string_view body, const std::vector<std::string>& entries) {
    if (hasMark(body)) return;
    for (const auto& entry : entries)
        if (body.find(entry) == std::string_view::npos) __builtin_trap();
}

// The choice of parser never fails, whatever the server said.
inline void checkChoice(std::string_view body) {
    namespace pl = playlist;
    const auto split = body.find('\n');
    const auto head = body.substr(0, split);
    const auto rest = split == std::string_view::npos ? std::string_view{} : body.substr(split);
    const pl::Kind chosen = pl::decide(head, head, rest);
    if (pl::sniff(rest) != pl::Kind::none && chosen != pl::sniff(rest)) __builtin_trap();
    if (pl::isStreamContentType(head) && pl::kindFromContentType(head) != pl::Kind::none)
        __builtin_trap();
    (void)pl::kindFromPath(head);
}

} // namespace fuzzcheck
