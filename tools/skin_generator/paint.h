#pragma once
// Paints, shapes and textures shared by the pictures.
#include "canvas.h"

#include <QPainterPath>
#include <QPointF>
#include <cstdint>
#include <vector>

namespace skin {

struct Stop {
    double at;
    Rgb colour;
};

class Gradient {
  public:
    explicit Gradient(std::vector<Stop> stops);
    Rgb at(double t) const; // t is clamped to the first and last stop
  private:
    std::vector<Stop> stops_;
};

Shader solid(Rgb c);
Shader linear(Gradient gradient, QPointF from, QPointF to);
Shader radial(Gradient gradient, QPointF centre, double rx, double ry);

// Fixed-seed generator (SplitMix64), so every texture is the same on every run.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();   // [0, 1)
    double symmetric(); // [-1, 1)
    double bell();      // roughly normal, mean 0, deviation 1 (sum of four uniforms)
  private:
    std::uint64_t state_;
};

// Smooth value noise in [-1, 1] with features of about `cell` pixels.
double valueNoise(double x, double y, double cell, std::uint32_t seed);

// A brushed-metal field: long horizontal streaks and fine grain, roughly in [-1, 1].
std::vector<double> brushedField(int width, int height, std::uint64_t seed);

// Directional relief of a shape: positive where its edges face the light, negative on the
// far side; `softness` is the blur radius that rounds the edges.
Mask relief(const Mask& shape, int softness, QPointF light);

// A slotted screw head sunk into metal, the slot turned by slotDegrees.
void drawScrew(Canvas& c, QPointF centre, double radius, double slotDegrees);

// Shapes in pixel corners: the box covers pixels x0..x1, y0..y1 inclusive.
QPainterPath roundedBox(double x0, double y0, double x1, double y1, double radius);
QPainterPath circle(QPointF centre, double radius);
// The outline of a pen of the given width drawn along the path.
QPainterPath stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap,
                     Qt::PenJoinStyle join = Qt::RoundJoin);
QPainterPath line(QPointF a, QPointF b);
// An arc of the circle around centre, from startDegrees sweeping sweepDegrees (counter-clockwise
// on screen for positive sweeps, as Qt measures).
QPainterPath arc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
// A spur gear around `centre`, its teeth between rootRadius and tipRadius, with a bore.
QPainterPath gear(QPointF centre, int teeth, double rootRadius, double tipRadius, double boreRadius,
                  double phase);

} // namespace skin
