/*
 * Decodes a picture once and answers questions about single pixels or boxes of them, while
 * separate functions read header fields straight from the encoded bytes. The box measurements go
 * through the bounds-checked pixel read, so coordinates outside the picture influence their
 * results instead of failing.
 */
#pragma once
// Helpers of the picture tests: a decoded picture with a few measurements, and checks of the
// PNG and JPEG headers.
#include "image/decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <span>
#include <utility>

namespace skintest {

// Channels are plain ints so that -1 can mark a pixel outside the picture.
struct Colour {
    int r, g, b;
    bool operator==(const Colour&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Colour& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class Picture {
  public:
    explicit Picture(std::span<const std::uint8_t> bytes) {
        auto decoded = image::decode(bytes);
        if (decoded) pixels_ = std::move(*decoded);
    }
    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    Colour at(int x, int y) const {
        // Equals no real colour, so countOther counts outside pixels as different.
        if (x < 0 || y < 0 || x >= width() || y >= height()) return {-1, -1, -1};
        const std::uint32_t p = pixels_.argb[std::size_t(y) * pixels_.width + x];
        // Alpha is dropped: 0xFF204060 becomes (32, 64, 96).
        return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }
    double luminance(int x, int y) const {
        const Colour c = at(x, y);
        return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    }
    // Pixels in the box (inclusive corners) that are not the colour.
    int countOther(int x0, int y0, int x1, int y1, Colour c) const {
        int count = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                count += at(x, y) == c ? 0 : 1;
        return count;
    }
    // A box reaching outside the picture gives about -1, the luminance of the outside marker; an
    // empty box gives 255.
    double darkest(int x0, int y0, int x1, int y1) const {
        double least = 255;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                least = std::min(least, luminance(x, y));
        return least;
    }
    double brightest(int x0, int y0, int x1, int y1) const {
        double most = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                most = std::max(most, luminance(x, y));
        return most;
    }

  private:
    image::Pixels pixels_;
};

constexpr Colour black{0, 0, 0};

// The bytes 00 00 01 9A give 410. The caller must make sure that four bytes follow the offset.
inline std::uint32_t bigEndian(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}

inline void expectPlainRgbPng(std::span<const std::uint8_t> png, int width, int height) {
    // The signature and the IHDR chunk take 33 bytes, so the fixed offsets below are in range. A
    // failure leaves only this helper; the calling test runs on.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(bigEndian(png, 16), std::uint32_t(width));
    EXPECT_EQ(bigEndian(png, 20), std::uint32_t(height));
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], 2) << "colour type RGB";
    EXPECT_EQ(png[28], 0) << "interlace";
}

// Returns the first start-of-frame marker's kind and its component count.
inline std::pair<int, int> jpegFrame(std::span<const std::uint8_t> jpeg) {
    // Skips the two-byte start-of-image marker.
    std::size_t at = 2;
    while (at + 9 < jpeg.size() && jpeg[at] == 0xFF) {
        const int marker = jpeg[at + 1];
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // C4, C8 and CC lie in the same range but do not start a frame.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return {marker, jpeg[at + 9]};
        // The segment length includes its own two bytes but not the marker's two.
        at += 2 + length;
    }
    // No frame header was found before the data ended or a byte other than FF stood where a marker
    // belongs.
    return {0, 0};
}

inline void expectSize(std::span<const std::uint8_t> bytes, int width, int height) {
    const Picture p(bytes);
    EXPECT_EQ(p.width(), width);
    EXPECT_EQ(p.height(), height);
}

} // namespace skintest
