#include "decode.h"

#include <png.h>

#include <algorithm>

namespace image {
namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// libpng allocates the length a chunk claims before it reads the chunk, so a few hundred
// hostile bytes could ask for gigabytes. Every chunk must fit in the bytes there are.
bool chunksFit(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t signature = 8, frame = 12; // length, type, CRC
    std::size_t pos = signature;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < frame) return false;
        const std::uint32_t length = bigEndian32(bytes.data() + pos);
        if (length > bytes.size() - pos - frame) return false;
        if (std::equal(bytes.begin() + pos + 4, bytes.begin() + pos + 8, "IEND")) return true;
        pos += frame + length;
    }
    return true;
}

// Straight (not premultiplied) 0xAARRGGBB words, as the file holds them.
std::optional<Pixels> readPng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || !chunksFit(bytes)) return std::nullopt;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // The simplified API catches libpng's errors itself and reports them as a zero result.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    if (png.width == 0 || png.height == 0 || png.width > maximumSide || png.height > maximumSide) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    Pixels out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
    if (!png_image_finish_read(&png, nullptr, out.argb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    return out;
}

} // namespace

std::optional<Pixels> decodePng(std::span<const std::uint8_t> bytes) {
    std::optional<Pixels> out = readPng(bytes);
    if (out)
        for (auto& p : out->argb)
            p |= 0xFF000000u; // skins are opaque
    return out;
}

std::optional<Pixels> decodePngWithAlpha(std::span<const std::uint8_t> bytes) {
    return readPng(bytes);
}

std::optional<Pixels> decode(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t pngSignature[4] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::equal(pngSignature, pngSignature + 4, bytes.begin()))
        return decodePng(bytes);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(bytes);
    return std::nullopt;
}

} // namespace image
