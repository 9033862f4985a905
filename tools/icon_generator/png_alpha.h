#pragma once
#include "icons.h"

#include <cstdint>
#include <vector>

namespace icons {

// 8-bit RGBA, not interlaced, compression level 9, all filters, no time or text chunks.
std::vector<std::uint8_t> encodePngWithAlpha(const Icon& icon);

} // namespace icons
