#pragma once
// Pixel buffers of the skin generator. Everything is computed in double precision in our own
// code, so the pictures come out the same on every machine, whatever SIMD paths the
// libraries pick there.
#include <cstdint>
#include <functional>
#include <vector>

namespace skin {

// A colour with components on the 0..255 scale; values outside are clamped when written.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

constexpr Rgb rgb(int r, int g, int b) {
    return {double(r), double(g), double(b)};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double factor);
Rgb add(Rgb c, double amount);

// The colour of a paint at a pixel centre (x + 0.5, y + 0.5).
using Shader = std::function<Rgb(double x, double y)>;

// Coverage of a shape, 0..1 per pixel.
class Mask {
  public:
    Mask(int width, int height, float value = 0);
    int width() const { return width_; }
    int height() const { return height_; }
    float at(int x, int y) const;
    float& ref(int x, int y) { return values_[index(x, y)]; }
    const std::vector<float>& values() const { return values_; }
    std::vector<float>& values() { return values_; }

  private:
    std::size_t index(int x, int y) const { return std::size_t(y) * width_ + x; }
    int width_;
    int height_;
    std::vector<float> values_;
};

Mask blurred(const Mask& mask, int radius);     // three box passes, edges clamped
Mask shifted(const Mask& mask, int dx, int dy); // empty where nothing comes in
Mask minus(const Mask& a, const Mask& b);       // a and not b
Mask times(const Mask& a, const Mask& b);       // a and b
Mask united(const Mask& a, const Mask& b);      // a or b
Mask scaled(const Mask& mask, double factor);   // coverage times factor
Mask eroded(const Mask& mask);                  // least coverage of each 3 x 3 block
Mask rectMask(int width, int height, int x0, int y0, int x1, int y1); // inclusive corners

class Canvas {
  public:
    Canvas(int width, int height, Rgb fill);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Rgb c);
    void fillRect(int x0, int y0, int x1, int y1, Rgb c); // inclusive corners, exact colour
    void fill(const Shader& shader);
    void paint(const Mask& mask, Rgb c, double opacity = 1);
    void paint(const Mask& mask, const Shader& shader, double opacity = 1);
    // Adds amount * coverage to every component: light (positive) or shade (negative).
    void lighten(const Mask& mask, double amount);
    // Row after row, three bytes a pixel, rounded and clamped.
    std::vector<std::uint8_t> rgb8() const;

  private:
    std::size_t index(int x, int y) const { return std::size_t(y) * width_ + x; }
    int width_;
    int height_;
    std::vector<Rgb> pixels_;
};

} // namespace skin
