#include "icons.h"

#include "paint.h"
#include "raster.h"

#include <QTransform>
#include <array>
#include <cmath>

namespace icons {
namespace {

using skin::Canvas;
using skin::Gradient;
using skin::Mask;
using skin::rgb;
using skin::Rgb;

// Every shape is laid out on a 256-unit square and scaled to the size drawn.
struct Sheet {
    int size;
    double unit() const { return size / 256.0; }
    Mask shape(const QPainterPath& path) const {
        return skin::rasterize(QTransform::fromScale(unit(), unit()).map(path), size, size);
    }
    Mask box(double x0, double y0, double x1, double y1, double radius) const {
        QPainterPath p;
        p.addRoundedRect(QRectF(x0, y0, x1 - x0, y1 - y0), radius, radius);
        return shape(p);
    }
    QPointF at(double x, double y) const { return {x * unit(), y * unit()}; }
};

// Small icons get fewer, wider bars so that each stays a few pixels wide.
int barCountFor(int size) {
    return size <= 16 ? 4 : size <= 24 ? 5 : size <= 32 ? 6 : size <= 48 ? 7 : 9;
}

constexpr std::array<double, 9> barHeights{0.55, 0.85, 1.0, 0.7, 0.45, 0.8, 0.6, 0.35, 0.5};

struct BarArea {
    double x0, x1, bottom, tallest;
};

template <class PaintBar> void forEachBar(const Sheet& s, const BarArea& a, PaintBar&& paint) {
    const int n = barCountFor(s.size);
    const double pitch = (a.x1 - a.x0) / n;
    for (int i = 0; i < n; ++i) {
        const double x = a.x0 + i * pitch;
        const double top = a.bottom - a.tallest * barHeights[std::size_t(i * 9 / n)];
        paint(x + pitch * 0.12, top, x + pitch * 0.88, a.bottom);
    }
}

// ---- streamplayer: the dark face, grey-framed black display, blue bars, green level ----

constexpr Rgb face = rgb(29, 26, 26);
constexpr Rgb panelFrame = rgb(114, 114, 114);
constexpr Rgb barBlue = rgb(1, 72, 187);
constexpr Rgb textBlue = rgb(1, 161, 254);
constexpr Rgb levelGreen = rgb(53, 246, 12);

void drawStreamDisplay(Canvas& c, const Sheet& s, bool small) {
    const double bottom = small ? 236 : 200;
    c.paint(s.box(26, 26, 230, bottom, 16), panelFrame);
    c.paint(s.box(32, 32, 224, bottom - 6, 11), rgb(0, 0, 0));
    const BarArea bars{44, 212, small ? 204.0 : 160.0, small ? 150.0 : 110.0};
    const skin::Shader shine =
        skin::linear(Gradient({{0, textBlue}, {1, barBlue}}), s.at(0, bars.bottom - bars.tallest),
                     s.at(0, bars.bottom));
    forEachBar(s, bars, [&](double x0, double y0, double x1, double y1) {
        c.paint(s.box(x0, y0, x1, y1, 2), shine);
    });
    if (small) {
        c.paint(s.box(44, 214, 150, 224, 2), levelGreen);
        return;
    }
    c.paint(s.box(44, 170, 170, 177, 1.5), levelGreen);
    c.paint(s.box(44, 182, 132, 189, 1.5), levelGreen);
}

// Under the display, the two pill buttons of the volume in the skin's blue.
void drawStreamPills(Canvas& c, const Sheet& s) {
    c.paint(s.box(40, 212, 124, 234, 11), rgb(62, 62, 62));
    c.paint(s.box(132, 212, 216, 234, 11), rgb(62, 62, 62));
    c.paint(s.box(70, 220, 94, 226, 2), textBlue);
    c.paint(s.box(162, 220, 186, 226, 2), textBlue);
    c.paint(s.box(171, 217, 177, 229, 2), textBlue);
}

// ---- webplayer: brushed metal, the level display, a gear --------------------------------

constexpr Rgb ledGreen = rgb(64, 208, 48);
constexpr Rgb ledYellow = rgb(232, 200, 40);
constexpr Rgb ledRed = rgb(220, 56, 40);

void drawMetal(Canvas& c, const Sheet& s, const Mask& outline) {
    const Gradient light({{0, rgb(222, 224, 228)},
                          {0.45, rgb(206, 208, 212)},
                          {0.8, rgb(214, 216, 220)},
                          {1, rgb(176, 178, 184)}});
    const std::vector<double> grain = skin::brushedField(s.size, s.size, 0x1C0A5EEDu);
    const skin::Shader base = skin::linear(light, s.at(0, 8), s.at(0, 248));
    const int size = s.size;
    c.paint(outline, [&](double x, double y) {
        const int ix = std::clamp(int(x), 0, size - 1), iy = std::clamp(int(y), 0, size - 1);
        return skin::add(base(x, y), 6 * grain[std::size_t(iy) * size + ix]);
    });
}

void drawLeds(Canvas& c, const Sheet& s, bool small) {
    const double bottom = small ? 236 : 150;
    c.paint(s.box(24, 24, 232, bottom, 12), rgb(60, 62, 66));
    c.paint(s.box(28, 28, 228, bottom - 4, 9), rgb(0, 0, 0));
    const BarArea bars{40, 216, bottom - 16, small ? 176.0 : 98.0};
    forEachBar(s, bars, [&](double x0, double y0, double x1, double y1) {
        const double h = y1 - y0;
        const double yellowFrom = y1 - bars.tallest * 0.7, redFrom = y1 - bars.tallest * 0.88;
        c.paint(s.box(x0, std::max(y0, yellowFrom), x1, y1, 1), ledGreen);
        if (y0 < yellowFrom)
            c.paint(s.box(x0, std::max(y0, redFrom), x1, yellowFrom, 1), ledYellow);
        if (y0 < redFrom) c.paint(s.box(x0, y0, x1, redFrom, 1), ledRed);
        if (small || h < 12) return;
        // The display's rows of segments: thin dark gaps across the bars.
        for (double y = y1 - 9; y > y0 + 2; y -= 9)
            c.paint(s.box(x0, y, x1, y + 2.2, 0), rgb(0, 0, 0));
    });
}

void drawGear(Canvas& c, const Sheet& s) {
    const QPointF centre(176 * s.unit(), 200 * s.unit());
    const Mask body = skin::rasterize(
        skin::gear(centre, 10, 30 * s.unit(), 40 * s.unit(), 10 * s.unit(), 0.2), s.size, s.size);
    c.paint(body, rgb(86, 90, 96));
    const Mask inner = skin::rasterize(
        skin::gear(centre, 10, 27 * s.unit(), 37 * s.unit(), 12 * s.unit(), 0.2), s.size, s.size);
    c.paint(inner, skin::radial(Gradient({{0, rgb(196, 200, 206)}, {1, rgb(120, 124, 130)}}),
                                centre, 40 * s.unit(), 40 * s.unit()));
    c.paint(skin::rasterize(skin::circle(centre, 8 * s.unit()), s.size, s.size), rgb(70, 74, 80));
    // A small second gear beside it, as on the window.
    const QPointF small(96 * s.unit(), 206 * s.unit());
    c.paint(skin::rasterize(skin::gear(small, 8, 18 * s.unit(), 25 * s.unit(), 6 * s.unit(), 0.1),
                            s.size, s.size),
            rgb(112, 116, 122));
    c.paint(skin::rasterize(skin::circle(small, 5 * s.unit()), s.size, s.size), rgb(70, 74, 80));
}

} // namespace

Icon streamplayerIcon(int size) {
    const Sheet s{size};
    const bool small = size <= 32;
    // The frame's grey everywhere, so that the soft outer edge has the frame's colour.
    Canvas c(size, size, panelFrame);
    Mask outline = s.box(6, 6, 250, 250, 44);
    c.paint(s.box(11, 11, 245, 245, 39), face);
    drawStreamDisplay(c, s, small);
    if (!small) drawStreamPills(c, s);
    return {std::move(c), std::move(outline)};
}

Icon webplayerIcon(int size) {
    const Sheet s{size};
    const bool small = size <= 32;
    Canvas c(size, size, rgb(120, 122, 126));
    Mask outline = s.box(6, 6, 250, 250, 44);
    drawMetal(c, s, s.box(10, 10, 246, 246, 40));
    drawLeds(c, s, small);
    if (!small) drawGear(c, s);
    return {std::move(c), std::move(outline)};
}

} // namespace icons
