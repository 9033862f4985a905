#pragma once
// Lettering as outlines. Fonts are loaded from their files, unhinted, so the shapes do not
// depend on the machine's font configuration.
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>

namespace skin {

class Font {
  public:
    // Throws std::runtime_error when the file cannot be loaded.
    explicit Font(const QString& file);
    // Outline of a line of text with its baseline at y = 0 starting at x = 0; tracking is
    // extra space after every letter, in pixels.
    QPainterPath path(const QString& text, double pixelSize, double tracking = 0) const;
    double advance(const QString& text, double pixelSize, double tracking = 0) const;

  private:
    QRawFont raw_;
};

// The folder of the DejaVu fonts, and a font file in it.
QString fontFile(const QString& name);

// Moves the path so that its ink is centred on (cx, baseline), keeping the baseline.
QPainterPath centredAt(const QPainterPath& path, double cx, double baseline);
// Scales and moves the path so that its ink fills the box exactly.
QPainterPath fittedTo(const QPainterPath& path, const QRectF& box);

} // namespace skin
