#pragma once
// Text <-> number as the player reads its settings and shows its volume.
#include <cstdint>
#include <string>
#include <string_view>

namespace streamplayer {

// Leading blanks and tabs skipped, an optional sign, then decimal digits (hexadecimal after
// "$", binary after "%") up to the first other character. No digits give 0. The low 32 bits
// of the result are kept, as a signed number.
std::int32_t numberFromText(std::string_view text);

// Plain decimal, "-" in front of negative numbers.
std::string decimalText(std::int64_t number);

} // namespace streamplayer
