#pragma once
// Each program's icon at the theme sizes up to 128 pixels (PNG), for its windows.
#include <cstdint>
#include <span>
#include <vector>

namespace icons {

std::vector<std::span<const std::uint8_t>> streamplayer();
std::vector<std::span<const std::uint8_t>> webplayer();

} // namespace icons
