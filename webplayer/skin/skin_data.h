#pragma once
// The web player's pictures, embedded into the program when it is built.
#include <cstdint>
#include <span>

namespace webplayer::skin {

std::span<const std::uint8_t> windowSkinPng(); // 360 x 400, window 0 background
std::span<const std::uint8_t> listSkinJpeg();  // 450 x 560, list window background

} // namespace webplayer::skin
