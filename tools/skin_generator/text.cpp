/*
 * Builds lettering as vector paths: glyph outlines are taken from the raw font at one master size,
 * scaled to the requested size and laid side by side along a moving pen. Centring and fitting work
 * afterwards on the finished path, measured by its ink rather than by its advances.
 */
#include "text.h"

#include <QTransform>
#include <stdexcept>

namespace skin {

namespace {
// Outlines come at this size and are scaled; they are unhinted, so scaling is exact.
constexpr double masterSize = 256;
} // namespace

QString fontFile(const QString& name) {
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/") + name;
}

Font::Font(const QString& file) : raw_(file, masterSize, QFont::PreferNoHinting) {
    if (!raw_.isValid()) throw std::runtime_error("cannot load font " + file.toStdString());
}

QPainterPath Font::path(const QString& text, double pixelSize, double tracking) const {
    const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
    const QList<QPointF> advances =
        raw_.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics | QRawFont::KernedAdvances);
    const double factor = pixelSize / masterSize;
    QPainterPath out;
    // Overlapping contours must add up; under Qt's default odd-even rule the overlap would become
    // a hole.
    out.setFillRule(Qt::WindingFill);
    double pen = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QPainterPath glyph = raw_.pathForGlyph(glyphs[i]);
        out.addPath(QTransform(factor, 0, 0, factor, pen, 0).map(glyph));
        pen += advances[i].x() * factor + tracking;
    }
    return out;
}

double Font::advance(const QString& text, double pixelSize, double tracking) const {
    const QList<quint32> glyphs = raw_.glyphIndexesForString(text);
    const QList<QPointF> advances =
        raw_.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics | QRawFont::KernedAdvances);
    double pen = 0;
    for (const QPointF& a : advances)
        pen += a.x() * pixelSize / masterSize + tracking;
    // Tracking counts only between glyphs here, so three glyphs include two gaps, whereas the pen
    // in path() also moves on after the last.
    return glyphs.isEmpty() ? 0 : pen - tracking;
}

QPainterPath centredAt(const QPainterPath& path, double cx, double baseline) {
    const QRectF ink = path.boundingRect();
    return QTransform::fromTranslate(cx - ink.center().x(), baseline).map(path);
}

// The ink needs a width and height above zero, as both are divisors. With ink from x = 2 to 12 and
// a box from 11 to 31, sx is 2 and the shift 7, so 2 lands on 11 and 12 on 31.
QPainterPath fittedTo(const QPainterPath& path, const QRectF& box) {
    const QRectF ink = path.boundingRect();
    const double sx = box.width() / ink.width();
    const double sy = box.height() / ink.height();
    QTransform t(sx, 0, 0, sy, box.left() - ink.left() * sx, box.top() - ink.top() * sy);
    QPainterPath out = t.map(path);
    out.setFillRule(path.fillRule());
    return out;
}

} // namespace skin
