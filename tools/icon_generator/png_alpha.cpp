#include "png_alpha.h"

#include "encode.h"

#include <algorithm>
#include <cmath>

namespace icons {
namespace {

std::vector<std::uint8_t> rgba8(const Icon& icon) {
    const auto rgb = icon.colour.rgb8();
    const int n = icon.colour.width() * icon.colour.height();
    std::vector<std::uint8_t> out(std::size_t(n) * 4);
    for (int i = 0; i < n; ++i) {
        std::copy_n(rgb.begin() + i * 3, 3, out.begin() + i * 4);
        const double a = std::clamp(double(icon.alpha.values()[std::size_t(i)]), 0.0, 1.0);
        out[std::size_t(i) * 4 + 3] = std::uint8_t(std::lround(a * 255));
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> encodePngWithAlpha(const Icon& icon) {
    const auto pixels = rgba8(icon);
    return skin::encodePngPixels(pixels.data(), icon.colour.width(), icon.colour.height(), 4);
}

} // namespace icons
