#pragma once
// Byte rules that every reader of ours shares: ASCII case and blanks, and UTF-8 characters
// (program text is UTF-8; see cp1251.h). Only the ASCII letters change case; every other byte
// (cp1251 letters, UTF-8 sequences) stays as it is, whatever locale the process runs in.
#include <string>
#include <string_view>

namespace text {

// The bytes that C calls white space: blank, tab, line feed, carriage return, form feed,
// vertical tab.
inline constexpr std::string_view whiteSpace = " \t\n\r\f\v";

char asciiLower(char c);
std::string asciiLowered(std::string_view s);
// Equal when ASCII case is not counted.
bool equalNoCase(std::string_view a, std::string_view b);
// True when s begins with `lowerPrefix` (written in lower case), whatever the case of s.
bool startsWithNoCase(std::string_view s, std::string_view lowerPrefix);

// The text without any of `blanks` at its start, its end, or both.
std::string_view trimmedLeft(std::string_view s, std::string_view blanks = whiteSpace);
std::string_view trimmedRight(std::string_view s, std::string_view blanks = whiteSpace);
std::string_view trimmed(std::string_view s, std::string_view blanks = whiteSpace);

// Decodes the UTF-8 sequence at pos into c and moves pos past it; false for a malformed one
// (pos then moves by one byte).
bool nextCodePoint(std::string_view s, std::size_t& pos, char32_t& c);

// The bytes with each malformed UTF-8 sequence as '?', for outside text that claims UTF-8.
std::string wellFormedUtf8(std::string_view bytes);
// The same, appended to `out`; false when a sequence was malformed (it became '?').
bool appendWellFormedUtf8(std::string& out, std::string_view bytes);

// Outside text as one line of program text: each malformed UTF-8 sequence as '?', each control
// character (tab, line feed and carriage return among them, DEL, the C1 range) as a blank.
std::string singleLine(std::string_view bytes);

// Characters of a UTF-8 text (a malformed byte counts as one).
std::size_t characterCount(std::string_view utf8);
// The first `count` characters of a UTF-8 text, never a part of one.
std::string_view firstCharacters(std::string_view utf8, std::size_t count);

// Appends the UTF-8 bytes of a code point (up to U+10FFFF; the caller checks the range).
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace text
