// The list window's skin: graphite brushed metal, a dark blue header band with a globe and
// the title lettering, a dark framed panel behind the list editor and a light metal strip
// that carries the two links.
#include "paint.h"
#include "pictures.h"
#include "raster.h"

#include <cmath>
#include <numbers>

namespace skin {

namespace {

constexpr int width = 450;
constexpr int height = 560;
constexpr Rgb black = rgb(0, 0, 0);
constexpr Rgb blue = rgb(1, 161, 254);
constexpr Rgb editor = rgb(17, 17, 17);
constexpr double pi = std::numbers::pi;

// Masks share the full picture size, so they can be combined with each other and painted without
// offsets.
Mask shape(const QPainterPath& path) {
    return rasterize(path, width, height);
}

void drawGraphite(Canvas& c) {
    const std::vector<double> field = brushedField(width, height, 0x5eed0002);
    const Gradient tone({{0, rgb(92, 95, 100)}, {0.5, rgb(74, 77, 82)}, {1, rgb(60, 62, 66)}});
    c.fill([&](double x, double y) {
        // The shader receives pixel centres; the integer conversion cuts 10.5 back to column 10 to
        // find the grain value.
        return add(tone.at(y / height), field[std::size_t(y) * width + std::size_t(x)] * 3.5);
    });
}

// A shape sunk into the metal: shade on its upper left rim, light on its lower right.
void sink(Canvas& c, const QPainterPath& outline) {
    const Mask hole = shape(outline);
    // The shifted copy sticks out by one pixel and minus() removes what the hole covers. The rims
    // thus lie just outside the outline and stay visible when the caller paints the hole's face
    // afterwards.
    c.lighten(minus(shifted(hole, -1, -1), hole), -40);
    c.lighten(minus(shifted(hole, 1, 1), hole), 36);
}

void drawHeader(Canvas& c, const Fonts& fonts) {
    const QPainterPath band = roundedBox(8, 8, 441, 84, 8);
    sink(c, band);
    c.paint(shape(band),
            linear(Gradient({{0, rgb(20, 52, 92)}, {0.5, rgb(8, 26, 52)}, {1, rgb(4, 12, 26)}}),
                   {0, 8}, {0, 84}));
    const Mask bandMask = shape(band);
    c.paint(times(bandMask, shape(roundedBox(10, 10, 439, 44, 7))), rgb(255, 255, 255), 0.06);

    QPainterPath title = fonts.sansBold.path(QStringLiteral("Список FM"), 32, 1);
    title.translate(104, 59);
    const Mask letters = shape(title);
    // Painted from back to front: an offset shadow, a centred glow, then the letters on top.
    c.paint(shifted(blurred(letters, 2), 2, 2), black, 0.8);
    c.paint(blurred(letters, 4), blue, 0.35);
    c.paint(letters, linear(Gradient({{0, rgb(255, 255, 255)},
                                      {0.55, rgb(210, 228, 244)},
                                      {1, rgb(110, 165, 210)}}),
                            {0, 34}, {0, 60}));
    QPainterPath sub = fonts.condensed.path(QStringLiteral("мои радиостанции"), 12, 1.5);
    sub.translate(108, 75);
    c.paint(shape(sub), rgb(120, 150, 180));
    // Level bars at the right end of the band.
    for (int i = 0; i < 12; ++i) {
        // The level stays within 0.35..0.95, so bar tops lie between about 54.6 and 28.2. For i =
        // 0, sin(0.4) is about 0.389, the level 0.584 and the top 44.3.
        const double level = 0.35 + 0.6 * std::fabs(std::sin(i * 0.9 + 0.4));
        const double x = 345 + i * 7;
        const double top = 70 - level * 44;
        const Mask bar = shape(roundedBox(x, top, x + 4, 70, 1));
        // The gradient spans fixed rows 26 to 70 rather than each bar's own height, so short bars
        // show just its darker lower part.
        c.paint(bar,
                linear(Gradient({{0, rgb(140, 210, 255)}, {1, rgb(0, 90, 170)}}), {0, 26}, {0, 70}),
                0.8);
    }
}

void drawGlobe(Canvas& c) {
    const QPointF centre(55, 46);
    const double r = 30;
    const Mask ball = shape(circle(centre, r));
    c.paint(blurred(ball, 5), blue, 0.45);
    // The bright centre sits 10 pixels up and left of the ball's. The farthest rim point is about
    // 30 + 14.1 = 44.1 away, which is 0.98 of the gradient's radius of 45.
    c.paint(ball,
            radial(Gradient({{0, rgb(70, 170, 240)}, {0.6, rgb(14, 80, 150)}, {1, rgb(4, 26, 60)}}),
                   centre - QPointF(10, 10), r * 1.5, r * 1.5));
    // Meridians and parallels of a globe tilted towards the viewer.
    QPainterPath grid;
    // The widths mirror each other: i = 1 and 5 give a half-width near 26, i = 2 and 4 give 15,
    // and i = 3 shrinks to almost nothing. The straight line after the loop draws the middle
    // meridian.
    for (int i = 1; i < 6; ++i) {
        const double a = i * pi / 6;
        const double rx = r * std::fabs(std::cos(a));
        grid.addEllipse(centre, rx, r);
    }
    grid.addPath(line(centre - QPointF(0, r), centre + QPointF(0, r)));
    // Latitudes run from -60 to 60 degrees in steps of 30. The factor 0.18 flattens each circle
    // into an ellipse, 30 by 5.4 at the equator, which gives the tilt.
    for (int i = -2; i <= 2; ++i) {
        const double lat = i * pi / 6;
        const double y = centre.y() + r * std::sin(lat);
        const double half = r * std::cos(lat);
        grid.addEllipse(QPointF(centre.x(), y), half, half * 0.18);
    }
    // Multiplying by the ball cuts off strokes that reach past its edge.
    const Mask lines = times(shape(stroked(grid, 0.9)), ball);
    c.paint(lines, rgb(170, 225, 255), 0.55);
    // A crescent of light on the upper left and a shadow on the lower right.
    c.paint(times(ball, minus(ball, shape(circle(centre + QPointF(5, 5), r)))), rgb(200, 235, 255),
            0.5);
    // Removing a disc moved 8 pixels up and left leaves the crescent on the lower right; the light
    // above uses the opposite move.
    c.paint(times(ball, minus(ball, shape(circle(centre - QPointF(8, 8), r)))), black, 0.35);
    // An orbit around it.
    QPainterPath orbit;
    orbit.addEllipse(centre, r + 12, 9);
    // The ball's upper half is taken out of the ring, so the orbit seems to pass behind the globe
    // at the top and in front of it at the bottom.
    const Mask ring = minus(shape(stroked(orbit, 1.3)),
                            times(ball, rectMask(width, height, 0, 0, width, int(centre.y()))));
    c.paint(ring, rgb(150, 215, 255), 0.8);
}

void drawPanel(Canvas& c) {
    const QPainterPath frame = roundedBox(13, 93, 437, 503, 6);
    sink(c, frame);
    c.paint(shape(frame),
            linear(Gradient({{0, rgb(46, 48, 52)}, {1, rgb(30, 31, 34)}}), {0, 93}, {0, 503}));
    // Each box is inset by 2 pixels from the one before, which leaves a metal border, then a
    // near-black one, around the flat editor colour.
    c.paint(shape(roundedBox(15, 95, 435, 501, 5)), rgb(8, 8, 8));
    c.paint(shape(roundedBox(17, 97, 433, 499, 4)), editor);
}

void drawStrip(Canvas& c) {
    const QPainterPath strip = roundedBox(13, 511, 437, 548, 5);
    const Mask m = shape(strip);
    c.paint(shifted(blurred(m, 2), 1, 2), black, 0.5);
    // The field covers the whole picture although the strip is 38 rows high, so canvas coordinates
    // can index it directly. Its seed differs from the graphite's, so the two grains do not match.
    const std::vector<double> field = brushedField(width, height, 0x5eed0003);
    const Gradient tone(
        {{0, rgb(226, 228, 232)}, {0.5, rgb(204, 206, 210)}, {1, rgb(186, 188, 193)}});
    c.paint(m, [&](double x, double y) {
        const double grain = field[std::size_t(y) * width + std::size_t(x)];
        // The strip fills rows 511 to 548, so t runs from 0.5 / 38 to 37.5 / 38.
        return add(tone.at((y - 511) / 38), grain * 5);
    });
    // The edge lines are multiplied by the strip's mask so that they stop at its rounded corners.
    c.lighten(times(m, rectMask(width, height, 14, 512, 436, 512)), 22);
    c.lighten(times(m, rectMask(width, height, 14, 547, 436, 547)), -40);
    drawScrew(c, {24, 529.5}, 3.6, 30);
    drawScrew(c, {426, 529.5}, 3.6, -50);
}

} // namespace

Canvas listSkin(const Fonts& fonts) {
    Canvas c(width, height, rgb(80, 82, 86));
    // The metal must come first, because the later steps lighten or blend what is already there.
    // The globe follows the header because it lies on the band.
    drawGraphite(c);
    drawHeader(c, fonts);
    drawGlobe(c);
    drawPanel(c);
    drawStrip(c);
    return c;
}

} // namespace skin
