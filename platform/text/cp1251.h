#pragma once
// Which text is which, for both programs:
//
// - Program text is UTF-8. Every std::string the programs handle as text holds UTF-8: the
//   literals as written in the source, what the toolkit's controls take and give, titles and
//   names from outside, file and folder names (Linux names them in UTF-8, so a path is program
//   text as it stands and opens the very file).
// - Windows-1251 only at the edges where a file format needs its bytes: "vol.pcs", the list
//   file "список.txt", the player page, and ID3v1 fields read on the way in. Such a file is
//   written with storedText and read with textOfStored (or converted whole with the two
//   functions below), so that it keeps exactly its old bytes wherever cp1251 can spell what it
//   holds.
// - What comes from outside in an unknown encoding (a stream's ICY title) is taken as UTF-8
//   when it is well-formed UTF-8 with a non-ASCII character, else as cp1251, and converted on
//   the way in.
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

// True when the UTF-8 text is well-formed and cp1251 has a byte for each of its characters.
bool cp1251CanSpell(std::string_view utf8);

// Program text as a file of cp1251 format stores it: in cp1251 when cp1251 can spell it, else
// as the UTF-8 it is (which textOfStored tells apart: our own files never hold UTF-8 that
// cp1251 could have spelt).
std::string storedText(std::string_view utf8);
// A stored value as program text: UTF-8 when it is well-formed UTF-8 holding a character that
// cp1251 cannot spell, else cp1251 (every older file reads as before).
std::string textOfStored(std::string_view bytes);

// Text from outside in an unknown encoding as program text: well-formed UTF-8 with a non-ASCII
// character stays, anything else is taken as cp1251.
std::string textOfUnknownEncoding(std::string_view bytes);

// The cp1251 bytes of a text, for what a file of cp1251 format holds: cp("Громкость").
inline std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

} // namespace text
