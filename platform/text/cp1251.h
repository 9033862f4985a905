#pragma once
// Windows-1251 is the program text: every std::string that the programs handle holds
// cp1251 bytes. These helpers convert at the edges (widgets, file names, UTF-8 metadata).
#include <string>
#include <string_view>

namespace text {

// Unicode code point of a cp1251 byte. Byte 0x98 has no character in cp1251; it maps to
// U+0098 (the C1 control of the same number) so that every byte survives a round trip.
char32_t cp1251ToCodePoint(unsigned char byte);

// cp1251 byte of a code point, or '?' when cp1251 has no such character.
unsigned char codePointToCp1251(char32_t codePoint);

std::string cp1251ToUtf8(std::string_view cp1251);

// Malformed UTF-8 sequences and characters that cp1251 lacks become '?'.
std::string utf8ToCp1251(std::string_view utf8);

// True when the bytes are well-formed UTF-8 and hold at least one non-ASCII character.
bool isNonAsciiUtf8(std::string_view bytes);

// A Russian literal written as UTF-8 in the source, as program text: cp("Громкость").
inline std::string cp(std::string_view utf8Literal) {
    return utf8ToCp1251(utf8Literal);
}

} // namespace text
