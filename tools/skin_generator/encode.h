#pragma once
// Encoders at fixed settings, so the same pixels always give the same bytes.
#include "canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace skin {

// 8-bit RGB, not interlaced, no time stamp or text chunks.
std::vector<std::uint8_t> encodePng(const Canvas& canvas);
// The same settings for rows of 8-bit RGB (3 channels) or RGBA (4) pixels, top row first.
std::vector<std::uint8_t> encodePngPixels(const std::uint8_t* pixels, int width, int height,
                                          int channels);
// Baseline, three components, no chroma subsampling, accurate integer DCT.
std::vector<std::uint8_t> encodeJpeg(const Canvas& canvas, int quality);

// Throws std::runtime_error when the file cannot be written.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace skin
