// The conversions between cp1251 and program text, on any bytes: cp1251 always becomes
// well-formed UTF-8 and comes back byte for byte; the UTF-8 reader takes only the shortest
// encoding of a code point that is no surrogate and within Unicode; a stored value written
// again keeps its bytes; and every conversion gives well-formed program text.
#include "text/characters.h"
#include "text/cp1251.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool wellFormed(std::string_view s) {
    return text::wellFormedUtf8(s) == s;
}

bool hasNonAscii(std::string_view s) {
    for (const unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

// Each character read is the one encoding of its code point, which cp1251 spells or not.
void checkUtf8Reader(std::string_view bytes) {
    std::size_t characters = 0;
    bool allRead = true;
    for (std::size_t pos = 0; pos < bytes.size(); ++characters) {
        const std::size_t start = pos;
        char32_t c = 0;
        const bool read = text::nextCodePoint(bytes, pos, c);
        if (pos <= start || pos > bytes.size()) __builtin_trap();
        if (!read) {
            if (pos != start + 1) __builtin_trap();
            allRead = false;
            continue;
        }
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) __builtin_trap();
        std::string again;
        text::appendUtf8(again, c);
        if (again != bytes.substr(start, pos - start)) __builtin_trap();
        const unsigned char spelt = text::codePointToCp1251(c);
        if (spelt != '?' && text::cp1251ToCodePoint(spelt) != c) __builtin_trap();
    }
    if (allRead != wellFormed(bytes)) __builtin_trap();
    if (text::characterCount(bytes) != characters) __builtin_trap();
    if (text::utf8ToCp1251(bytes).size() != characters) __builtin_trap();
    if (text::isNonAsciiUtf8(bytes) != (allRead && hasNonAscii(bytes))) __builtin_trap();
}

void checkCp1251(std::string_view bytes) {
    const std::string utf8 = text::cp1251ToUtf8(bytes);
    if (!wellFormed(utf8) || text::characterCount(utf8) != bytes.size()) __builtin_trap();
    if (!text::cp1251CanSpell(utf8) || text::utf8ToCp1251(utf8) != bytes) __builtin_trap();
    // Text that cp1251 spells goes there and back whole.
    if (text::cp1251CanSpell(bytes) && text::cp1251ToUtf8(text::utf8ToCp1251(bytes)) != bytes)
        __builtin_trap();
}

// A value read from a file of cp1251 format and stored again is the same bytes; what comes in
// in an unknown encoding is program text.
void checkStored(std::string_view bytes) {
    const std::string read = text::textOfStored(bytes);
    if (!wellFormed(read) || text::storedText(read) != bytes) __builtin_trap();
    const std::string outside = text::textOfUnknownEncoding(bytes);
    if (!wellFormed(outside)) __builtin_trap();
    if (text::isNonAsciiUtf8(bytes) ? outside != bytes : outside != text::cp1251ToUtf8(bytes))
        __builtin_trap();
    if (wellFormed(bytes) && !wellFormed(text::textOfStored(text::storedText(bytes))))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkUtf8Reader(bytes);
    checkCp1251(bytes);
    checkStored(bytes);
    return 0;
}
