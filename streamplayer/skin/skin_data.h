#pragma once
// The stream player's pictures, embedded into the program when it is built.
#include <cstdint>
#include <span>

namespace streamplayer::skin {

std::span<const std::uint8_t> playerSkinPng();       // 410 x 600, window 0 background
std::span<const std::uint8_t> catalogueHeaderJpeg(); // 450 x 100, catalogue window header
std::span<const std::uint8_t> aboutPicturePng();     // 320 x 320, About window background

} // namespace streamplayer::skin
