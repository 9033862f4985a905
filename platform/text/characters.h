#pragma once
// Byte rules that every reader of ours shares: ASCII case and blanks, and the UTF-8 bytes of
// one code point. Only the ASCII letters change case; every other byte (cp1251 letters, UTF-8
// sequences) stays as it is, whatever locale the process runs in.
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

// Appends the UTF-8 bytes of a code point (up to U+10FFFF; the caller checks the range).
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace text
