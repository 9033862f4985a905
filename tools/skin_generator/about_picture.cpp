// The background of the About window: the program's emblem and name in the upper part, a
// black card behind the version and description labels, a waveform, and a black footer
// behind the site link. The labels' own black boxes melt into the card and the footer.
#include "paint.h"
#include "pictures.h"
#include "raster.h"

#include <cmath>
#include <numbers>

namespace skin {

namespace {

constexpr int side = 320;
constexpr Rgb blue = rgb(1, 161, 254);
constexpr Rgb black = rgb(0, 0, 0);

Mask shape(const QPainterPath& path) {
    return rasterize(path, side, side);
}

void drawGround(Canvas& c) {
    const Gradient sky({{0, rgb(24, 30, 40)}, {0.55, rgb(12, 14, 19)}, {1, rgb(6, 6, 8)}});
    c.fill([&](double x, double y) {
        const Rgb base = sky.at(y / side);
        const double u = (x - 160) / 150, v = (y - 58) / 80;
        const double glow = std::max(0.0, 1 - std::sqrt(u * u + v * v));
        return mix(base, rgb(10, 60, 110), glow * glow * 0.55);
    });
}

// A ring of brushed silver around a dark disc holding a play sign between sound waves.
void drawEmblem(Canvas& c) {
    const QPointF centre(160, 50);
    const Mask ring = minus(shape(circle(centre, 38)), shape(circle(centre, 32)));
    const Mask disc = shape(circle(centre, 32));
    c.paint(shifted(blurred(shape(circle(centre, 38)), 3), 0, 3), black, 0.7);
    c.paint(ring, [&](double x, double y) {
        // Anisotropic sheen: bright towards upper left and lower right.
        const double a = std::atan2(y - centre.y(), x - centre.x());
        const double sheen = 0.5 + 0.5 * std::cos(2 * (a + std::numbers::pi / 4));
        return mix(rgb(70, 80, 94), rgb(228, 236, 246), sheen);
    });
    c.lighten(relief(ring, 1, {-1, -1}), 60);
    c.paint(disc, radial(Gradient({{0, rgb(16, 40, 66)}, {1, rgb(4, 10, 18)}}), {150, 38}, 44, 44));
    QPainterPath play;
    play.moveTo(152, 38);
    play.lineTo(172, 50);
    play.lineTo(152, 62);
    play.closeSubpath();
    const Mask triangle = shape(play);
    c.paint(blurred(triangle, 3), blue, 0.6);
    c.paint(triangle, linear(Gradient({{0, rgb(160, 220, 255)}, {1, blue}}), {0, 38}, {0, 62}));
    for (int i = 0; i < 2; ++i) {
        const double r = 20 + i * 6;
        QPainterPath waves = arc({160, 50}, r, -36, 72);
        waves.addPath(arc({160, 50}, r, 144, 72));
        const Mask m = times(shape(stroked(waves, 2)), disc);
        c.paint(m, mix(blue, rgb(255, 255, 255), 0.25), 0.85 - i * 0.3);
    }
    // A highlight on the glass of the disc.
    c.paint(times(shape(circle({152, 36}, 26)), disc), rgb(255, 255, 255), 0.05);
}

void drawName(Canvas& c, const Fonts& fonts) {
    const QPainterPath name =
        centredAt(fonts.sansBold.path(QStringLiteral("VELUNARA"), 21, 5), 160, 112);
    const Mask letters = shape(name);
    c.paint(shifted(blurred(letters, 2), 1, 2), black, 0.9);
    c.paint(blurred(letters, 4), blue, 0.3);
    c.paint(letters, linear(Gradient({{0, rgb(255, 255, 255)},
                                      {0.6, rgb(206, 222, 238)},
                                      {1, rgb(130, 170, 205)}}),
                            {0, 96}, {0, 112}));
}

// A black card with a hairline edge; the description labels stand on it.
void drawCard(Canvas& c, double x0, double y0, double x1, double y1) {
    const QPainterPath outer = roundedBox(x0, y0, x1, y1, 7);
    c.paint(blurred(shape(outer), 4), black, 0.8);
    c.paint(shape(outer),
            linear(Gradient({{0, rgb(70, 90, 112)}, {1, rgb(30, 34, 40)}}), {0, y0}, {0, y1}));
    c.paint(shape(roundedBox(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 6)), black);
}

// An audio waveform across the gap between the card and the footer.
void drawWaveform(Canvas& c) {
    QPainterPath wave;
    for (int i = 0; i <= 280; ++i) {
        const double x = 20 + i;
        const double t = i / 280.0;
        const double envelope = std::sin(t * std::numbers::pi);
        const double y = 265 + envelope * 9 *
                                   (std::sin(x * 0.21) * 0.6 + std::sin(x * 0.057 + 1) * 0.4) *
                                   std::sin(x * 0.9 + 0.3);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    const Mask m = shape(stroked(wave, 1.2));
    auto fade = [](double x, double) {
        const double t = std::clamp((x - 20) / 280, 0.0, 1.0);
        return mix(rgb(20, 40, 60), blue, std::sin(t * std::numbers::pi));
    };
    c.paint(blurred(m, 3), fade, 0.5);
    c.paint(m, fade);
}

} // namespace

Canvas aboutPicture(const Fonts& fonts) {
    Canvas c(side, side, black);
    drawGround(c);
    drawEmblem(c);
    drawName(c, fonts);
    drawCard(c, 16, 119, 303, 238);
    drawWaveform(c);
    drawCard(c, 10, 288, 309, 315);
    return c;
}

} // namespace skin
