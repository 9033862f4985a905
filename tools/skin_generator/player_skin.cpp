// The stream player's window skin: a dark face with a black display panel, the button bar
// under the display, the title lettering, the volume pills and the frames of the address
// entry and the local playlist. Areas under labels with an opaque face colour stay plain.
#include "paint.h"
#include "pictures.h"
#include "raster.h"

namespace skin {

namespace {

constexpr int width = 410;
constexpr int height = 600;
constexpr Rgb face = rgb(29, 26, 26);
constexpr Rgb panelFrame = rgb(114, 114, 114);
constexpr Rgb barFrame = rgb(62, 62, 62);
constexpr Rgb black = rgb(0, 0, 0);

Mask shape(const QPainterPath& path) {
    return rasterize(path, width, height);
}

void drawPanel(Canvas& c) {
    c.paint(shape(roundedBox(3, 4, 405, 130, 6)), panelFrame);
    c.paint(shape(roundedBox(4, 5, 404, 129, 5)), black);
}

// Scale marks beside the spectrum bars, every seventh row, longer every fifth mark.
void drawScales(Canvas& c) {
    for (int i = 0; i <= 10; ++i) {
        const int y = 91 - i * 7;
        const int length = i % 5 == 0 ? 3 : 2;
        const Rgb tone = i % 5 == 0 ? rgb(80, 80, 80) : rgb(52, 52, 52);
        c.fillRect(9 - length, y, 8, y, tone);
        c.fillRect(398, y, 397 + length, y, tone);
    }
}

// The channel letters are four pixels high: drawn pixel by pixel so they stay sharp.
void drawChannelLetters(Canvas& c) {
    static const char* const letterL[] = {"#...", "#...", "#...", "####"};
    static const char* const letterR[] = {"###.", "#..#", "###.", "#..#"};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (letterL[row][col] == '#') c.set(9 + col, 95 + row, panelFrame);
            if (letterR[row][col] == '#') c.set(9 + col, 101 + row, panelFrame);
        }
    }
}

void drawButtonBar(Canvas& c) {
    c.fillRect(7, 109, 401, 109, barFrame);
    c.fillRect(7, 126, 401, 126, barFrame);
    const Gradient cell({{110, rgb(84, 84, 88)},
                         {111, rgb(70, 70, 74)},
                         {118, rgb(50, 50, 54)},
                         {125, rgb(30, 30, 33)}});
    for (int y = 110; y <= 125; ++y) {
        const Rgb tone = cell.at(y);
        c.fillRect(8, y, 222, y, tone);
    }
    c.fillRect(224, 110, 400, 125, black);
    for (int x : {7, 38, 71, 102, 167, 223, 311, 401})
        c.fillRect(x, 109, x, 126, barFrame);
}

void drawTitle(Canvas& c, const Fonts& fonts) {
    // Wide, generously spaced bold letters: the ink fills the title's box exactly.
    const QPainterPath word = fonts.sansBold.path(QStringLiteral("Velunara"), 22, 8);
    c.paint(shape(fittedTo(word, QRectF(11, 159, 244, 16))), panelFrame);
}

void drawPill(Canvas& c, double x0, double x1) {
    const QPainterPath outer = roundedBox(x0, 188, x1, 204, 8.5);
    const QPainterPath inner = roundedBox(x0 + 1, 189, x1 - 1, 203, 7.5);
    const Gradient rim({{0, rgb(92, 90, 92)}, {0.5, barFrame}, {1, rgb(40, 38, 38)}});
    c.paint(shape(outer), linear(rim, {0, 188}, {0, 205}));
    const Gradient body({{0, rgb(76, 74, 76)}, {0.45, rgb(48, 46, 48)}, {1, rgb(22, 20, 21)}});
    c.paint(shape(inner), linear(body, {0, 189}, {0, 204}));
    // A soft reflection on the upper half.
    const Mask gloss = shape(roundedBox(x0 + 4, 190, x1 - 4, 195, 3));
    c.paint(gloss,
            linear(Gradient({{0, rgb(120, 118, 120)}, {1, rgb(60, 58, 60)}}), {0, 190}, {0, 196}),
            0.35);
}

void drawAddressFrame(Canvas& c) {
    c.fillRect(126, 186, 403, 186, black);
    c.fillRect(126, 186, 126, 204, black);
    c.fillRect(126, 204, 403, 204, rgb(51, 51, 51));
    c.fillRect(403, 187, 403, 204, rgb(51, 51, 51));
}

void drawPlaylistFrame(Canvas& c) {
    const Rgb line = rgb(80, 80, 80);
    c.fillRect(5, 231, 403, 231, line);
    c.fillRect(5, 592, 403, 592, line);
    c.fillRect(5, 231, 5, 592, line);
    c.fillRect(403, 231, 403, 592, line);
}

} // namespace

Canvas playerSkin(const Fonts& fonts) {
    Canvas c(width, height, face);
    drawPanel(c);
    drawScales(c);
    drawChannelLetters(c);
    drawButtonBar(c);
    drawTitle(c, fonts);
    drawPill(c, 17, 52);
    drawPill(c, 52, 87);
    drawAddressFrame(c);
    drawPlaylistFrame(c);
    return c;
}

} // namespace skin
