/*
 * Does the pixel arithmetic behind the pictures: masks hold one float of coverage per pixel and
 * canvases hold unrounded double colours. Shapes are blurred, moved, eroded or combined as masks,
 * with a new mask returned at each step, and a canvas then blends a colour or shader through the
 * result. Colours may leave the 0..255 scale between steps, because rounding and clamping wait
 * until rgb8(). Painting reads masks through the bounds-checked at(), so a mask smaller than the
 * canvas leaves the remaining pixels as they were, while combining two masks needs equal sizes.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace skin {

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double factor) {
    return {c.r * factor, c.g * factor, c.b * factor};
}

Rgb add(Rgb c, double amount) {
    return {c.r + amount, c.g + amount, c.b + amount};
}

Mask::Mask(int width, int height, float value)
    : width_(width), height_(height), values_(std::size_t(width) * height, value) {}

float Mask::at(int x, int y) const {
    // Reads outside the mask count as no coverage; shifted(), eroded() and the painting methods
    // rely on this. ref() has no such check.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return values_[index(x, y)];
}

namespace {

// One box pass along a line of n values spaced by stride; outside values repeat the edge.
void boxLine(float* line, int n, int stride, int radius, std::vector<float>& scratch) {
    // Results are written back in place, so the sliding sum needs a copy of the original values.
    scratch.resize(n);
    for (int i = 0; i < n; ++i)
        scratch[i] = line[std::size_t(i) * stride];
    auto sample = [&](int i) { return scratch[std::clamp(i, 0, n - 1)]; };
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += sample(i);
    const double width = 2.0 * radius + 1;
    for (int i = 0; i < n; ++i) {
        line[std::size_t(i) * stride] = float(sum / width);
        sum += sample(i + radius + 1) - sample(i - radius);
    }
}

template <typename Op> Mask combine(const Mask& a, const Mask& b, Op op) {
    // Both masks are read by the same flat index, so b must have the width and height of a.
    Mask out(a.width(), a.height());
    for (std::size_t i = 0; i < out.values().size(); ++i)
        out.values()[i] = op(a.values()[i], b.values()[i]);
    return out;
}

} // namespace

Mask blurred(const Mask& mask, int radius) {
    Mask out = mask;
    if (radius <= 0) return out;
    std::vector<float> scratch;
    float* data = out.values().data();
    // Three box passes come close to a Gaussian. Coverage can spread up to 3 * radius pixels from
    // a shape.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < out.height(); ++y)
            boxLine(data + std::size_t(y) * out.width(), out.width(), 1, radius, scratch);
        for (int x = 0; x < out.width(); ++x)
            boxLine(data + x, out.height(), out.width(), radius, scratch);
    }
    return out;
}

Mask shifted(const Mask& mask, int dx, int dy) {
    Mask out(mask.width(), mask.height());
    // Pulls from the source position, so positive dx moves the shape right and positive dy moves
    // it down.
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            out.ref(x, y) = mask.at(x - dx, y - dy);
    return out;
}

Mask minus(const Mask& a, const Mask& b) {
    return combine(a, b, [](float p, float q) { return p * (1 - q); });
}

Mask times(const Mask& a, const Mask& b) {
    return combine(a, b, [](float p, float q) { return p * q; });
}

Mask united(const Mask& a, const Mask& b) {
    // Two half-covered pixels give 0.5 + 0.5 - 0.25 = 0.75; inputs within 0..1 cannot push the
    // result above 1.
    return combine(a, b, [](float p, float q) { return p + q - p * q; });
}

Mask scaled(const Mask& mask, double factor) {
    Mask out = mask;
    for (float& v : out.values())
        v = float(v * factor);
    return out;
}

Mask eroded(const Mask& mask) {
    Mask out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // Neighbours beyond the border read as 0, so the outermost pixels always end up empty.
            float least = 1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    least = std::min(least, mask.at(x + dx, y + dy));
            out.ref(x, y) = least;
        }
    }
    return out;
}

Mask rectMask(int width, int height, int x0, int y0, int x1, int y1) {
    Mask out(width, height);
    // The loops are clipped to the mask because ref() does not check its coordinates.
    for (int y = std::max(y0, 0); y <= std::min(y1, height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x)
            out.ref(x, y) = 1;
    return out;
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * height, fill) {}

void Canvas::set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[index(x, y)] = c;
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            set(x, y, c);
}

void Canvas::fill(const Shader& shader) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            pixels_[index(x, y)] = shader(x + 0.5, y + 0.5);
}

void Canvas::paint(const Mask& mask, Rgb c, double opacity) {
    paint(
        mask, [c](double, double) { return c; }, opacity);
}

void Canvas::paint(const Mask& mask, const Shader& shader, double opacity) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const double a = mask.at(x, y) * opacity;
            if (a <= 0) continue;
            Rgb& p = pixels_[index(x, y)];
            // From a = 1 upwards the paint replaces the pixel, so an opacity above 1 cannot push
            // the blend past the paint's colour.
            p = a >= 1 ? shader(x + 0.5, y + 0.5) : mix(p, shader(x + 0.5, y + 0.5), a);
        }
    }
}

void Canvas::lighten(const Mask& mask, double amount) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const double a = mask.at(x, y);
            // Negative coverage counts here, unlike in paint(), so a signed mask such as the one
            // from relief() can both light and shade.
            if (a != 0) pixels_[index(x, y)] = add(pixels_[index(x, y)], a * amount);
        }
    }
}

std::vector<std::uint8_t> Canvas::rgb8() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 3);
    // Clamping before the narrowing keeps overshoot from lighten() from wrapping round: 260
    // becomes 255, not 4.
    auto byte = [](double v) { return std::uint8_t(std::clamp(std::lround(v), 0L, 255L)); };
    for (const Rgb& p : pixels_) {
        out.push_back(byte(p.r));
        out.push_back(byte(p.g));
        out.push_back(byte(p.b));
    }
    return out;
}

} // namespace skin
