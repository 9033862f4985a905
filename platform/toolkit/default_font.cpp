// The font every control gets unless the program sets another: the face the windows were laid
// out for, the narrow Windows default GUI font at 8 points, or the nearest one this machine has.
#include "default_font.h"
#include "named_faces.h"

#include <QGuiApplication>

namespace toolkit::detail {
namespace {

struct Face {
    const char* file; // a font file that its Debian package installs
    int pixelSize;
    bool outlines; // false: strikes of fixed sizes only
};

// In order of preference. Each fits the texts of the windows into the boxes they were given.
constexpr Face faces[] = {
    // Wine's free MS Sans Serif (fonts-wine), which fontconfig does not list. Its one strike for
    // 96 dpi has the Windows font's cell: 13 pixels high, 11 above the baseline, the same
    // advances, Cyrillic included.
    {"/usr/share/wine/fonts/ms_sans_serif.ttf", 13, false},
    // Faces with Cyrillic, at the size whose advances come closest (fonts-liberation2,
    // fonts-dejavu-extra).
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 10, true},
    {"/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", 11, true},
};

// Scaled windows (a device pixel ratio other than 1: QT_SCALE_FACTOR, a 192 dpi desktop) need
// the text drawn at the scaled size. A face of fixed strikes has none there: FreeType draws its
// 13-pixel strike while Qt spaces the glyphs by the scaled advances, which spreads every text
// letter by letter. Only a face with outlines scales with its window.
bool drawnScaled() {
    return qGuiApp && qGuiApp->devicePixelRatio() != 1.0;
}

} // namespace

QFont defaultGuiFont() {
    const bool scaled = drawnScaled();
    for (const Face& face : faces) {
        if (scaled && !face.outlines) continue;
        const QString family = registeredFamily(face.file);
        if (family.isEmpty()) continue;
        QFont font(family);
        font.setFamilies(QStringList{family} + fallbackFamilies());
        font.setPixelSize(face.pixelSize);
        return font;
    }
    QFont font; // whatever sans face the desktop gives, at the Windows font's em
    font.setPixelSize(11);
    return font;
}

} // namespace toolkit::detail
