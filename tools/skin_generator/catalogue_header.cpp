// The header of the station catalogue window: a broadcast mast sending waves, the window's
// title and a tuner dial, on a dark ground that meets the window colour at every edge.
#include "paint.h"
#include "pictures.h"
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

constexpr int width = 450;
constexpr int height = 100;
constexpr Rgb ground = rgb(13, 13, 13);
constexpr Rgb blue = rgb(1, 161, 254);

Mask shape(const QPainterPath& path) {
    return rasterize(path, width, height);
}

// Fades everything towards the window colour near the picture's border.
double edgeFade(double x, double y) {
    const double fx = std::min({x / 60.0, (width - x) / 60.0, 1.0});
    const double fy = std::min({y / 18.0, (height - y) / 14.0, 1.0});
    return std::clamp(std::min(fx, fy), 0.0, 1.0);
}

void drawGround(Canvas& c) {
    c.fill([](double x, double y) {
        const double u = (x - 150) / 260, v = (y - 46) / 70;
        const double glow = std::max(0.0, 1 - std::sqrt(u * u + v * v));
        const Rgb lit = mix(ground, rgb(12, 34, 58), glow * glow);
        return mix(ground, lit, edgeFade(x, y));
    });
}

QPainterPath mast() {
    // A lattice tower: two legs, cross braces and a short aerial on top.
    const QPointF top(52, 34), baseLeft(39, 90), baseRight(65, 90);
    QPainterPath frame = line(top, baseLeft);
    frame.addPath(line(top, baseRight));
    frame.addPath(line(baseLeft, baseRight));
    const int braces = 5;
    for (int i = 0; i < braces; ++i) {
        const double t0 = 0.18 + i * 0.16, t1 = t0 + 0.16;
        auto left = [&](double t) { return top + (baseLeft - top) * t; };
        auto right = [&](double t) { return top + (baseRight - top) * t; };
        frame.addPath(line(left(t0), right(t1)));
        frame.addPath(line(right(t0), left(t1)));
        frame.addPath(line(left(t1), right(t1)));
    }
    QPainterPath out = stroked(frame, 1.3);
    out.addPath(stroked(line({52, 34}, {52, 25}), 1.6));
    return out;
}

void drawMast(Canvas& c) {
    const Mask tower = shape(mast());
    c.paint(blurred(tower, 2), blue, 0.25);
    c.paint(tower,
            linear(Gradient({{0, rgb(210, 226, 240)}, {1, rgb(80, 100, 120)}}), {0, 25}, {0, 90}));
    // The beacon on the tip, with its halo.
    const Mask beacon = shape(circle({52, 25}, 2.6));
    c.paint(blurred(beacon, 4), rgb(255, 60, 40), 0.9);
    c.paint(beacon, rgb(255, 190, 170));
    // Waves on both sides, fainter as they travel.
    for (int i = 0; i < 4; ++i) {
        const double r = 10 + i * 8;
        const double opacity = 0.95 - i * 0.22;
        QPainterPath waves = arc({52, 26}, r, -30, 60);
        waves.addPath(arc({52, 26}, r, 150, 60));
        const Mask m = shape(stroked(waves, 2.0));
        c.paint(blurred(m, 2), blue, opacity * 0.6);
        c.paint(m, mix(blue, rgb(200, 235, 255), 0.35), opacity);
    }
}

void drawTitle(Canvas& c, const Fonts& fonts) {
    QPainterPath title = fonts.sansBold.path(QStringLiteral("Плейлист"), 31, 0.5);
    title.translate(108, 56);
    const Mask letters = shape(title);
    c.paint(shifted(blurred(letters, 2), 2, 3), rgb(0, 0, 0), 0.8);
    c.paint(blurred(letters, 3), blue, 0.22);
    c.paint(letters, linear(Gradient({{0, rgb(255, 255, 255)},
                                      {0.55, rgb(214, 230, 244)},
                                      {1, rgb(120, 170, 210)}}),
                            {0, 34}, {0, 57}));
    QPainterPath sub = fonts.condensed.path(QStringLiteral("FM  радиостанции  онлайн"), 11.5, 1);
    sub.translate(110, 76);
    c.paint(shape(sub), rgb(129, 129, 129));
    // A hairline under the words that fades out at both ends.
    const Mask rule = rectMask(width, height, 108, 84, 288, 84);
    c.paint(rule, [](double x, double) {
        const double t = std::clamp((x - 108) / 180, 0.0, 1.0);
        return mix(ground, blue, std::sin(t * 3.14159265358979) * 0.8);
    });
}

// A tuner window: scale from 88 to 108 MHz with a red needle.
void drawDial(Canvas& c, const Fonts& fonts) {
    const double left = 324, right = 424;
    c.paint(shape(roundedBox(314, 26, 434, 80, 6)), rgb(54, 58, 64));
    c.paint(shape(roundedBox(315, 27, 433, 79, 5)),
            linear(Gradient({{0, rgb(6, 14, 24)}, {1, rgb(10, 26, 44)}}), {0, 25}, {0, 81}));
    auto xOf = [&](double mhz) { return left + (mhz - 88) / 20 * (right - left); };
    QPainterPath ticks;
    for (int i = 0; i <= 40; ++i) {
        const double x = xOf(88 + i * 0.5);
        const double length = (i + 4) % 10 == 0 ? 9 : (i % 2 == 0 ? 5 : 3);
        ticks.addPath(line({x, 62}, {x, 62 - length}));
    }
    c.paint(shape(stroked(ticks, 0.9, Qt::FlatCap)), rgb(150, 190, 220));
    for (int mhz = 90; mhz <= 105; mhz += 5) {
        const QPainterPath number =
            centredAt(fonts.condensed.path(QString::number(mhz), 9), xOf(mhz), 73);
        c.paint(shape(number), rgb(150, 190, 220));
    }
    QPainterPath unit = fonts.condensedBold.path(QStringLiteral("MHz"), 8);
    unit.translate(406, 39);
    c.paint(shape(unit), rgb(90, 120, 150));
    QPainterPath fm = fonts.condensedBold.path(QStringLiteral("FM"), 9);
    fm.translate(322, 40);
    c.paint(shape(fm), blue);
    const double needle = xOf(102.3);
    const Mask hand = shape(stroked(line({needle, 31}, {needle, 76}), 1.4, Qt::FlatCap));
    c.paint(blurred(hand, 2), rgb(255, 40, 20), 0.7);
    c.paint(hand, rgb(255, 80, 60));
    // Glass: a faint reflection across the upper half.
    c.paint(shape(roundedBox(317, 28, 431, 46, 4)), rgb(255, 255, 255), 0.06);
}

} // namespace

Canvas catalogueHeader(const Fonts& fonts) {
    Canvas c(width, height, ground);
    drawGround(c);
    drawMast(c);
    drawTitle(c, fonts);
    drawDial(c, fonts);
    // The border itself is the window colour, so the picture sits in the window seamlessly.
    Canvas framed(width, height, ground);
    Mask keep(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            keep.ref(x, y) =
                float(std::clamp(std::min({x, y, width - 1 - x, height - 1 - y}) / 10.0, 0.0, 1.0));
    framed.paint(keep, [&c](double x, double y) { return c.at(int(x), int(y)); });
    return framed;
}

} // namespace skin
