/*
 * Converts between cp1251 and UTF-8 by way of code points, with one table for both directions, and
 * decides which of the two some bytes are. Decoding cp1251 cannot fail, since each byte has a code
 * point, while encoding puts '?' for what it cannot spell. storedText and textOfStored are a pair:
 * the writer leaves UTF-8 only where cp1251CanSpell says no, and the reader asks the same question
 * to recognise it, so the two must change together.
 */
#include "cp1251.h"

#include "characters.h"

namespace text {
namespace {

// Code points of the bytes 0x80..0xFF.
constexpr char16_t upperHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

} // namespace

char32_t cp1251ToCodePoint(unsigned char byte) {
    return byte < 0x80 ? char32_t(byte) : char32_t(upperHalf[byte - 0x80]);
}

unsigned char codePointToCp1251(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<unsigned char>(codePoint);
    // These 64 letters lie in the same order at 0xC0..0xFF, so U+0430 gives 0xC0 + 0x20 = 0xE0,
    // and the search below needs only the table's first half.
    if (codePoint >= 0x410 && codePoint <= 0x44F)
        return static_cast<unsigned char>(0xC0 + (codePoint - 0x410));
    for (int i = 0; i < 0x40; ++i)
        if (upperHalf[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

std::string cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char ch : cp1251)
        appendUtf8(out, cp1251ToCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        out += nextCodePoint(utf8, pos, c) ? static_cast<char>(codePointToCp1251(c)) : '?';
    }
    return out;
}

bool cp1251CanSpell(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        if (!nextCodePoint(utf8, pos, c)) return false;
        // '?' is also the answer for a character that cp1251 lacks, so a real question mark has to
        // be let through first.
        if (c != U'?' && codePointToCp1251(c) == '?') return false;
    }
    return true;
}

std::string storedText(std::string_view utf8) {
    return cp1251CanSpell(utf8) ? utf8ToCp1251(utf8) : std::string(utf8);
}

std::string textOfStored(std::string_view bytes) {
    // The UTF-8 test is needed as well, because cp1251CanSpell is also false for malformed bytes:
    // CF F0 is no UTF-8 and must be read as cp1251.
    if (isNonAsciiUtf8(bytes) && !cp1251CanSpell(bytes)) return std::string(bytes);
    return cp1251ToUtf8(bytes);
}

std::string textOfUnknownEncoding(std::string_view bytes) {
    // Differs from textOfStored for UTF-8 that cp1251 could spell: D0 9F stays one letter here,
    // but is read there as two cp1251 characters.
    return isNonAsciiUtf8(bytes) ? std::string(bytes) : cp1251ToUtf8(bytes);
}

bool isNonAsciiUtf8(std::string_view bytes) {
    bool nonAscii = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t c = 0;
        if (!nextCodePoint(bytes, pos, c)) return false;
        if (c >= 0x80) nonAscii = true;
    }
    return nonAscii;
}

} // namespace text
