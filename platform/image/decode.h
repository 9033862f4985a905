#pragma once
// PNG and JPEG decoding from bytes in memory. Broken or truncated data gives nothing back;
// the decoders never abort and never read past the bytes they are given.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace image {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // 0xFFRRGGBB (0xAARRGGBB with alpha kept), row after row
};

std::optional<Pixels> decodePng(std::span<const std::uint8_t> bytes);
// The same with the file's own alpha kept, not premultiplied: 0xAARRGGBB (icons).
std::optional<Pixels> decodePngWithAlpha(std::span<const std::uint8_t> bytes);
std::optional<Pixels> decodeJpeg(std::span<const std::uint8_t> bytes);
// Picks the decoder from the signature bytes.
std::optional<Pixels> decode(std::span<const std::uint8_t> bytes);

// Images larger than this in either direction are refused (a hostile header cannot make us
// allocate gigabytes).
inline constexpr int maximumSide = 8192;

} // namespace image
