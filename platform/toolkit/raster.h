#pragma once
// Pixel-exact drawing on 32-bit images, the way the original drawing calls behave: shapes are
// cut at the image's edges and drawn with or without inverting the pixels beneath.
#include <QImage>

namespace toolkit::raster {

// The pixel rows of a 32-bit image, taken once: asking the image for its rows at every small
// step costs more than the drawing itself. Valid while the image keeps its buffer.
struct Surface {
    uchar* bits = nullptr;
    qsizetype stride = 0; // bytes per row
    int width = 0, height = 0;

    static Surface of(QImage& image); // a null image gives an empty surface
    bool empty() const { return bits == nullptr; }
    QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits + y * stride); }
    // Rows follow one another with no padding, so whole rows form a single run of pixels.
    bool contiguous() const { return stride == qsizetype(width) * qsizetype(sizeof(QRgb)); }
};

struct Ink {
    QRgb colour = 0xFF000000;
    bool invert = false; // flip the pixels beneath instead of painting
};

// Pixels x <= px < x + width, y <= py < y + height; nothing when width or height is <= 0.
void fillBox(const Surface& image, int x, int y, int width, int height, Ink ink);
// Straight line including both end points.
void line(const Surface& image, int x1, int y1, int x2, int y2, Ink ink);
// Rounded rectangle over [x1, x2) x [y1, y2) with corner ellipses cornerWidth x cornerHeight;
// a one-pixel outline, or filled when outlineOnly is false.
void roundRect(const Surface& image, int x1, int y1, int x2, int y2, int cornerWidth,
               int cornerHeight, bool outlineOnly, Ink ink);

} // namespace toolkit::raster
