/*
 * Supplies the paints, textures and outlines that the pictures are built from. Gradients are
 * wrapped into shaders that answer with a colour for a pixel centre, and the noise is computed
 * from explicit seeds, so equal seeds repeat it. Path helpers return Qt outlines, which callers
 * rasterize into masks before painting. The screw shows the whole chain, from path through mask to
 * canvas; the other functions just return values and leave the drawing to their caller.
 */
#include "paint.h"

#include "raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainterPathStroker>

namespace skin {

Gradient::Gradient(std::vector<Stop> stops) : stops_(std::move(stops)) {}

Rgb Gradient::at(double t) const {
    // Needs at least one stop, in rising order. Positions outside the stops take the nearest end
    // colour. With stops at 0, 0.6 and 1, t = 0.8 falls in the second segment at (0.8 - 0.6) / 0.4
    // = 0.5. A t equal to a stop uses the segment before it, so two stops at one position make a
    // hard edge without a division by zero.
    if (t <= stops_.front().at) return stops_.front().colour;
    for (std::size_t i = 1; i < stops_.size(); ++i) {
        if (t <= stops_[i].at) {
            const Stop& a = stops_[i - 1];
            const Stop& b = stops_[i];
            return mix(a.colour, b.colour, (t - a.at) / (b.at - a.at));
        }
    }
    return stops_.back().colour;
}

Shader solid(Rgb c) {
    return [c](double, double) { return c; };
}

Shader linear(Gradient gradient, QPointF from, QPointF to) {
    // The pixel is projected onto the line from one end to the other, which must be different
    // points. From (0, 8) to (0, 84), a pixel at y = 46 gives 38 * 76 / 5776 = 0.5, whatever its
    // x.
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const double length2 = dx * dx + dy * dy;
    return [=](double x, double y) {
        return gradient.at(((x - from.x()) * dx + (y - from.y()) * dy) / length2);
    };
}

Shader radial(Gradient gradient, QPointF centre, double rx, double ry) {
    // The position is 1 on the ellipse with half-axes rx and ry, which must not be zero; beyond it
    // the last colour continues.
    return [=](double x, double y) {
        const double u = (x - centre.x()) / rx, v = (y - centre.y()) / ry;
        return gradient.at(std::sqrt(u * u + v * v));
    };
}

std::uint64_t Random::next() {
    // This is the SplitMix64 generator: the state moves by a fixed step and the output is a
    // scrambled copy of it. Unsigned overflow wraps by definition, so the sequence is the same on
    // every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform() {
    // The top 53 bits fit a double exactly, so the result can be 0 but never reaches 1.
    return double(next() >> 11) / double(1ull << 53);
}

double Random::symmetric() {
    return uniform() * 2 - 1;
}

// A sum of four uniforms, less its mean of 2, resembles a normal distribution but is bounded at 2
// * sqrt(3), about 3.46, either way.
double Random::bell() {
    // Four uniforms have variance 4/12; scale to deviation 1.
    return (uniform() + uniform() + uniform() + uniform() - 2) * std::sqrt(3.0);
}

namespace {

double lattice(int x, int y, std::uint32_t seed) {
    // The shift binds tighter than the XOR, so the seed enters the upper 32 bits. The value
    // depends on nothing but the point and the seed, so neighbouring cells agree on their shared
    // corners. Negative coordinates wrap through uint32_t.
    std::uint64_t h = std::uint64_t(std::uint32_t(x)) * 0x9E3779B1u ^
                      std::uint64_t(std::uint32_t(y)) * 0x85EBCA77u ^ std::uint64_t(seed) << 32;
    return Random(h).symmetric();
}

// The slope is zero at 0 and 1, which avoids visible creases where noise cells meet and rounds the
// gear's flanks.
double smooth(double t) {
    return t * t * (3 - 2 * t);
}

} // namespace

double valueNoise(double x, double y, double cell, std::uint32_t seed) {
    const double u = x / cell, v = y / cell;
    // floor() keeps the fraction within 0..1 for negative positions too: u = -0.25 gives cell -1
    // and fraction 0.75, where a plain cast would give cell 0 and -0.25.
    const int i = int(std::floor(u)), j = int(std::floor(v));
    const double fu = smooth(u - i), fv = smooth(v - j);
    const double top = lattice(i, j, seed) + (lattice(i + 1, j, seed) - lattice(i, j, seed)) * fu;
    const double bottom =
        lattice(i, j + 1, seed) + (lattice(i + 1, j + 1, seed) - lattice(i, j + 1, seed)) * fu;
    return top + (bottom - top) * fv;
}

namespace {

// Box blur of one row, wrapping around, so streaks have no seam at the edges.
std::vector<double> wrappedBlur(const std::vector<double>& row, int radius) {
    const int n = int(row.size());
    std::vector<double> out(n);
    double sum = 0;
    // The remainder of a negative number is negative or zero in C++, so n is added before a second
    // remainder: for n = 5, index -1 becomes 4.
    for (int i = -radius; i <= radius; ++i)
        sum += row[(i % n + n) % n];
    for (int i = 0; i < n; ++i) {
        out[i] = sum / (2 * radius + 1);
        sum += row[(i + radius + 1) % n] - row[((i - radius) % n + n) % n];
    }
    return out;
}

} // namespace

std::vector<double> brushedField(int width, int height, std::uint64_t seed) {
    Random random(seed);
    std::vector<double> field(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        std::vector<double> row(width);
        for (double& v : row)
            v = random.bell();
        // Windows of 81 and 51 pixels draw the noise out into long horizontal streaks. Averaging
        // 81 independent values already cuts their deviation to a ninth, which the factor 4.0
        // below partly restores.
        std::vector<double> streak = wrappedBlur(wrappedBlur(row, 40), 25);
        // Drawn after the row's own values from the same generator, so a different width changes
        // the grain of all later rows.
        const double rowTone = random.bell() * 0.35;
        for (int x = 0; x < width; ++x) {
            const double grain = row[x] * 0.18;
            field[std::size_t(y) * width + x] = streak[x] * 4.0 + rowTone + grain;
        }
    }
    return field;
}

Mask relief(const Mask& shape, int softness, QPointF light) {
    const Mask soft = blurred(shape, softness);
    Mask out(shape.width(), shape.height());
    // The light vector points from the surface towards the light and must not be zero. With (-1,
    // 0), a left edge has a positive gradient and comes out positive, that is, lit.
    const double length = std::hypot(light.x(), light.y());
    const double lx = light.x() / length, ly = light.y() / length;
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            // Pixels outside the mask read as 0, so a shape that touches the border gets a slope
            // there too.
            const double gx = (soft.at(x + 1, y) - soft.at(x - 1, y)) * 0.5;
            const double gy = (soft.at(x, y + 1) - soft.at(x, y - 1)) * 0.5;
            // The surface rises into the shape, so its slope faces against the gradient.
            out.ref(x, y) = float(-(gx * lx + gy * ly) * softness);
        }
    }
    return out;
}

void drawScrew(Canvas& c, QPointF centre, double radius, double slotDegrees) {
    auto shape = [&c](const QPainterPath& path) { return rasterize(path, c.width(), c.height()); };
    const Mask head = shape(circle(centre, radius));
    const Mask seat = shape(circle(centre, radius + 1));
    c.paint(shifted(blurred(seat, 1), 1, 1), rgb(0, 0, 0), 0.3);
    // The head, one pixel smaller in radius, covers all but a thin dark ring of the seat.
    c.paint(seat, rgb(96, 99, 104));
    c.paint(head,
            radial(Gradient({{0, rgb(244, 246, 248)}, {1, rgb(138, 142, 148)}}),
                   centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.4, radius * 1.4));
    // With y pointing down, positive angles turn the slot clockwise on screen, whereas arc()
    // follows Qt and runs counter-clockwise.
    const double a = slotDegrees * std::numbers::pi / 180;
    const QPointF half(std::cos(a) * radius * 0.8, std::sin(a) * radius * 0.8);
    const Mask slot =
        times(shape(stroked(line(centre - half, centre + half), radius * 0.34, Qt::FlatCap)), head);
    c.paint(slot, rgb(62, 64, 68));
}

QPainterPath roundedBox(double x0, double y0, double x1, double y1, double radius) {
    QPainterPath path;
    // The corners are inclusive pixel positions, hence the + 1: rows 8 to 84 make a box 77 high.
    path.addRoundedRect(QRectF(x0, y0, x1 - x0 + 1, y1 - y0 + 1), radius, radius);
    return path;
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap,
                     Qt::PenJoinStyle join) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    QPainterPath out = stroker.createStroke(path);
    // A stroke's outline can overlap itself where lines cross; winding fill keeps those spots
    // solid, where Qt's default odd-even rule would leave holes.
    out.setFillRule(Qt::WindingFill);
    return out;
}

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

QPainterPath arc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Without this move, arcTo() would join the path's starting point at the origin to the arc
    // with a straight line.
    path.arcMoveTo(box, startDegrees);
    path.arcTo(box, startDegrees, sweepDegrees);
    return path;
}

QPainterPath gear(QPointF centre, int teeth, double rootRadius, double tipRadius, double boreRadius,
                  double phase) {
    // Each tooth: a flank rising over a quarter of its pitch, a flat top, a falling flank.
    QPolygonF outline;
    const double pitch = 2 * std::numbers::pi / teeth;
    const int stepsPerTooth = 24;
    for (int i = 0; i < teeth * stepsPerTooth; ++i) {
        const double a = phase + i * pitch / stepsPerTooth;
        // Position within the tooth, from 0 up to but not including 1. Step 6 of 24 gives 0.25, so
        // lift is smooth(0.5) = 0.5 and the point lies halfway between root and tip.
        const double f = std::fmod(double(i % stepsPerTooth) / stepsPerTooth + 1.0, 1.0);
        double lift;
        if (f < 0.15)
            lift = 0;
        else if (f < 0.35)
            lift = smooth((f - 0.15) / 0.2);
        else if (f < 0.65)
            lift = 1;
        else if (f < 0.85)
            lift = 1 - smooth((f - 0.65) / 0.2);
        else
            lift = 0;
        const double r = rootRadius + (tipRadius - rootRadius) * lift;
        outline << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    path.addEllipse(centre, boreRadius, boreRadius);
    // Odd-even fill turns the bore into a hole whichever way the two outlines run, provided it
    // lies inside the toothed one.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

} // namespace skin
