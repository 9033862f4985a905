#include "raster.h"

#include <algorithm>
#include <cstdlib>

namespace toolkit::raster {

Surface Surface::of(QImage& image) {
    if (image.isNull()) return {};
    return {image.bits(), image.bytesPerLine(), image.width(), image.height()};
}

namespace {

void plot(const Surface& image, int x, int y, Ink ink) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    QRgb& pixel = image.row(y)[x];
    pixel = ink.invert ? (pixel ^ 0x00FFFFFF) | 0xFF000000 : ink.colour;
}

// Blocks of a fixed width let the compiler store several pixels at once.
void fillRun(QRgb* pixels, std::size_t count, QRgb colour) {
    constexpr std::size_t block = 8;
    std::size_t i = 0;
    for (; i + block <= count; i += block)
        for (std::size_t k = 0; k < block; ++k)
            pixels[i + k] = colour;
    for (; i < count; ++i)
        pixels[i] = colour;
}

struct RoundedShape {
    int x1, y1, x2, y2;
    double rx, ry; // corner radii, 0 for square corners

    bool contains(int px, int py) const {
        if (px < x1 || py < y1 || px >= x2 || py >= y2) return false;
        if (rx <= 0 || ry <= 0) return true;
        const double cx = px + 0.5, cy = py + 0.5;
        const double left = x1 + rx, right = x2 - rx, top = y1 + ry, bottom = y2 - ry;
        const double ex = cx < left ? cx - left : cx > right ? cx - right : 0;
        const double ey = cy < top ? cy - top : cy > bottom ? cy - bottom : 0;
        if (ex == 0 || ey == 0) return true;
        return (ex / rx) * (ex / rx) + (ey / ry) * (ey / ry) <= 1.0;
    }
};

} // namespace

void fillBox(const Surface& image, int x, int y, int width, int height, Ink ink) {
    if (width <= 0 || height <= 0 || image.empty()) return;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = int(std::min<long long>(image.width, (long long)x + width));
    const int bottom = int(std::min<long long>(image.height, (long long)y + height));
    if (left >= right || top >= bottom) return;
    const int count = right - left;
    if (!ink.invert && count == image.width && image.contiguous()) {
        fillRun(image.row(top), std::size_t(count) * std::size_t(bottom - top), ink.colour);
        return;
    }
    for (int py = top; py < bottom; ++py) {
        QRgb* row = image.row(py) + left;
        if (!ink.invert) {
            fillRun(row, std::size_t(count), ink.colour);
            continue;
        }
        for (int i = 0; i < count; ++i)
            row[i] = (row[i] ^ 0x00FFFFFF) | 0xFF000000;
    }
}

void line(const Surface& image, int x1, int y1, int x2, int y2, Ink ink) {
    // A line wholly beside the image leaves no mark.
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= image.width ||
        std::min(y1, y2) >= image.height)
        return;
    if (y1 == y2) {
        fillBox(image, std::min(x1, x2), y1, std::abs(x2 - x1) + 1, 1, ink);
        return;
    }
    if (x1 == x2) {
        fillBox(image, x1, std::min(y1, y2), 1, std::abs(y2 - y1) + 1, ink);
        return;
    }
    const long long dx = std::llabs((long long)x2 - x1), dy = -std::llabs((long long)y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long long error = dx + dy;
    for (int x = x1, y = y1;;) {
        plot(image, x, y, ink);
        if (x == x2 && y == y2) break;
        const long long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void roundRect(const Surface& image, int x1, int y1, int x2, int y2, int cornerWidth,
               int cornerHeight, bool outlineOnly, Ink ink) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2) return;
    const int w = std::min(std::max(cornerWidth, 0), x2 - x1);
    const int h = std::min(std::max(cornerHeight, 0), y2 - y1);
    const RoundedShape shape{x1, y1, x2, y2, w / 2.0, h / 2.0};
    const int left = std::max(x1, 0), top = std::max(y1, 0);
    const int right = std::min(x2, image.width), bottom = std::min(y2, image.height);
    if (left >= right || top >= bottom) return;
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            if (!shape.contains(px, py)) continue;
            const bool edge = !shape.contains(px - 1, py) || !shape.contains(px + 1, py) ||
                              !shape.contains(px, py - 1) || !shape.contains(px, py + 1);
            if (edge || !outlineOnly) plot(image, px, py, ink);
        }
    }
}

} // namespace toolkit::raster
