#pragma once
// Pixel-exact drawing on 32-bit images, the way the original drawing calls behave: shapes are
// cut at the image's edges and drawn with or without inverting the pixels beneath.
#include <QImage>

namespace toolkit::raster {

struct Ink {
    QRgb colour = 0xFF000000;
    bool invert = false; // flip the pixels beneath instead of painting
};

// Pixels x <= px < x + width, y <= py < y + height; nothing when width or height is <= 0.
void fillBox(QImage& image, int x, int y, int width, int height, Ink ink);
// Straight line including both end points.
void line(QImage& image, int x1, int y1, int x2, int y2, Ink ink);
// Rounded rectangle over [x1, x2) x [y1, y2) with corner ellipses cornerWidth x cornerHeight;
// a one-pixel outline, or filled when outlineOnly is false.
void roundRect(QImage& image, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight,
               bool outlineOnly, Ink ink);

} // namespace toolkit::raster
