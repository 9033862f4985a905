// The font every control gets unless the program sets another: the face the windows were laid
// out for, the narrow Windows default GUI font at 8 points, or the nearest one this machine has.
#include "default_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace toolkit::detail {
namespace {

struct Face {
    const char* file;   // a font file that its Debian package installs; nullptr: by family
    const char* family; // the family it is known by (from a file: the one the file declares)
    int pixelSize;
};

// In order of preference. Each fits the texts of the windows into the boxes they were given.
constexpr Face faces[] = {
    // Wine's free MS Sans Serif (fonts-wine), which fontconfig does not list. Its one strike for
    // 96 dpi has the Windows font's cell: 13 pixels high, 11 above the baseline, the same
    // advances, Cyrillic included.
    {"/usr/share/wine/fonts/ms_sans_serif.ttf", "MS Sans Serif", 13},
    // Narrow faces with Cyrillic, at the size whose advances come closest.
    {nullptr, "Liberation Sans Narrow", 12},
    {nullptr, "DejaVu Sans Condensed", 11},
};

bool fileDeclares(const char* file, const QString& family) {
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family);
}

// The family the face stands for on this machine; empty when it is not installed. Only an
// exact name counts: fontconfig would otherwise hand over any face under that name.
QString installedFamily(const Face& face) {
    const QString family = QString::fromUtf8(face.family);
    const bool installed =
        face.file ? fileDeclares(face.file, family) : QFontDatabase::families().contains(family);
    return installed ? family : QString();
}

} // namespace

QFont defaultGuiFont() {
    for (const Face& face : faces) {
        const QString family = installedFamily(face);
        if (family.isEmpty()) continue;
        QFont font(family);
        font.setPixelSize(face.pixelSize);
        return font;
    }
    QFont font; // whatever sans face the desktop gives, at the Windows font's em
    font.setPixelSize(11);
    return font;
}

} // namespace toolkit::detail
