// The web player's window skin: a light brushed-metal plate with a recessed black screen,
// a recessed black strip behind the address entry, two meshing grey gears beside the station
// links, engraved grooves and lettering, and a screw in every corner.
#include "paint.h"
#include "pictures.h"
#include "raster.h"

#include <cmath>
#include <numbers>

namespace skin {

namespace {

constexpr int width = 360;
constexpr int height = 400;
constexpr Rgb black = rgb(0, 0, 0);
constexpr double pi = std::numbers::pi;

Mask shape(const QPainterPath& path) {
    return rasterize(path, width, height);
}

void drawMetal(Canvas& c) {
    const std::vector<double> field = brushedField(width, height, 0x5eed0001);
    const Gradient light({{0, rgb(222, 224, 228)},
                          {0.45, rgb(206, 208, 212)},
                          {0.8, rgb(214, 216, 220)},
                          {1, rgb(196, 198, 203)}});
    c.fill([&](double x, double y) {
        const double grain = field[std::size_t(y) * width + std::size_t(x)];
        const double shimmer = 6 * std::exp(-std::pow((x - 70) / 60 + (y - 200) / 500, 2));
        return add(light.at(y / height), grain * 5.5 + shimmer);
    });
    // The plate's edge: light along the top and left, shade along the bottom and right.
    const Mask plate = shape(roundedBox(0, 0, width - 1, height - 1, 4));
    c.lighten(minus(Mask(width, height, 1), plate), -60);
    c.lighten(rectMask(width, height, 1, 1, width - 2, 1), 22);
    c.lighten(rectMask(width, height, 1, 1, 1, height - 2), 14);
    c.lighten(rectMask(width, height, 1, height - 2, width - 2, height - 2), -34);
    c.lighten(rectMask(width, height, width - 2, 1, width - 2, height - 2), -26);
}

// A black window sunk into the plate: shade above and left of it, light below and right.
void drawRecess(Canvas& c, double x0, double y0, double x1, double y1, double radius) {
    const Mask hole = shape(roundedBox(x0, y0, x1, y1, radius));
    const Mask rim = minus(shape(roundedBox(x0 - 2, y0 - 2, x1 + 2, y1 + 2, radius + 2)), hole);
    c.paint(rim, rgb(120, 122, 126), 0.55);
    c.lighten(minus(shifted(shape(roundedBox(x0 - 2, y0 - 2, x1 + 2, y1 + 2, radius + 2)), 1, 1),
                    shape(roundedBox(x0 - 2, y0 - 2, x1 + 2, y1 + 2, radius + 2))),
              70);
    c.paint(hole, black);
}

void drawScreenGlass(Canvas& c) {
    // The panel picture covers most of the screen; only its margin shows a faint sheen.
    const Mask margin =
        minus(shape(roundedBox(16, 18, 343, 145, 6)), rectMask(width, height, 18, 20, 341, 143));
    c.paint(margin, rgb(40, 44, 50), 0.5);
}

void drawGroove(Canvas& c, int x0, int x1, int y) {
    c.paint(rectMask(width, height, x0, y, x1, y), rgb(120, 122, 126), 0.6);
    c.lighten(rectMask(width, height, x0, y + 1, x1, y + 1), 40);
}

struct GearSpec {
    QPointF centre;
    int teeth;
    double root, tip, bore;
    double phase;
    int windows; // round cut-outs in the web
};

Mask gearMask(const GearSpec& g) {
    Mask m = shape(gear(g.centre, g.teeth, g.root, g.tip, g.bore, g.phase));
    const double ring = (g.root * 0.55 + g.bore) / 1.55 + g.root * 0.12;
    for (int i = 0; i < g.windows; ++i) {
        const double a = g.phase + i * 2 * pi / g.windows;
        const QPointF at = g.centre + QPointF(std::cos(a), std::sin(a)) * ring;
        m = minus(m, shape(circle(at, g.root * 0.2)));
    }
    return m;
}

void drawGear(Canvas& c, const GearSpec& g) {
    const Mask body = gearMask(g);
    c.paint(shifted(blurred(body, 3), 3, 4), black, 0.45);
    c.paint(body, rgb(86, 90, 96));
    c.paint(eroded(body), [&](double x, double y) {
        // Turned metal: a sheen that follows the angle round the hub.
        const double a = std::atan2(y - g.centre.y(), x - g.centre.x());
        const double sheen = 0.5 + 0.5 * std::cos(2 * (a + pi / 4));
        return mix(rgb(112, 116, 122), rgb(182, 186, 192), sheen);
    });
    c.lighten(relief(body, 1, {-1, -1}), 70);
    // The hub and the axle in the bore.
    const Mask hub =
        times(minus(shape(circle(g.centre, g.bore + 4)), shape(circle(g.centre, g.bore))), body);
    c.lighten(relief(hub, 1, {1, 1}), 40);
    const Mask axle = shape(circle(g.centre, g.bore - 1.5));
    c.paint(axle, radial(Gradient({{0, rgb(200, 204, 210)}, {1, rgb(90, 94, 100)}}),
                         g.centre - QPointF(1.5, 1.5), g.bore, g.bore));
}

void drawGears(Canvas& c) {
    const QPointF big(280, 210), small(322, 262);
    const double towards = std::atan2(small.y() - big.y(), small.x() - big.x());
    const int bigTeeth = 18, smallTeeth = 11;
    // A gap of the big gear faces the small one, whose tooth points back into it.
    drawGear(c, {small, smallTeeth, 21, 28, 5, towards + pi - pi / smallTeeth, 0});
    drawGear(c, {big, bigTeeth, 38, 45, 7, towards, 5});
}

void drawEngraving(Canvas& c, const Fonts& fonts) {
    const QPainterPath word =
        centredAt(fonts.sansBold.path(QStringLiteral("FM radio"), 17, 1.5), 292, 322);
    const Mask letters = shape(word);
    c.lighten(shifted(letters, 0, 1), 45);
    c.paint(letters, rgb(128, 131, 136), 0.85);
}

} // namespace

Canvas windowSkin(const Fonts& fonts) {
    Canvas c(width, height, rgb(210, 212, 216));
    drawMetal(c);
    drawRecess(c, 16, 18, 343, 145, 6);
    drawScreenGlass(c);
    drawRecess(c, 15, 366, 342, 385, 3);
    drawGroove(c, 20, 339, 152);
    drawGroove(c, 20, 339, 330);
    drawGears(c);
    drawEngraving(c, fonts);
    drawScrew(c, {8.5, 9}, 3.4, -25);
    drawScrew(c, {351.5, 9}, 3.4, 40);
    drawScrew(c, {8.5, 392}, 3.4, 75);
    drawScrew(c, {351.5, 392}, 3.4, -60);
    return c;
}

} // namespace skin
