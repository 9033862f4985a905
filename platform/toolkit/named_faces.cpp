// Face names resolved by the toolkit itself. Left to fontconfig, "Arial" is whatever the
// desktop's rules send it to (Nimbus Sans where Ghostscript's fonts are installed, whose taller
// line no longer fits the boxes the windows give it), so each name the programs use maps to the
// files of one chosen font, registered with the application and asked for by its exact family.
#include "named_faces.h"
#include "state.h"

#include <QFontDatabase>

#include <string>
#include <string_view>

namespace toolkit::detail {
namespace {

// One font's files (regular, bold, italic, bold italic), all of one family.
struct FontFiles {
    const char* regular;
    const char* bold;
    const char* italic;
    const char* boldItalic;
};

// Arial's advances and line (fonts-liberation2).
constexpr FontFiles liberationSans = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
};
// fonts-dejavu-core.
constexpr FontFiles dejaVuSans = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
};

// Faces for the scripts above lack: CJK (fonts-wqy-microhei), then Arabic, Hebrew, Armenian
// and the rest that DejaVu Sans covers.
constexpr const char* fallbackFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

struct NamedFace {
    std::string_view name;     // as the program names it
    const FontFiles* fonts[2]; // in order of preference
};

// The first row is the sans face that stands in for names not in the table.
constexpr NamedFace namedFaces[] = {
    {"Arial", {&liberationSans, &dejaVuSans}},
    {"DejaVu Sans", {&dejaVuSans, &liberationSans}},
};

const NamedFace& faceFor(const QString& name) {
    const std::string wanted = name.toStdString();
    for (const NamedFace& face : namedFaces)
        if (face.name == wanted) return face;
    return namedFaces[0];
}

// The family of the font's files; empty when its regular file cannot be read. The other
// styles are registered too, so that bold and italic are drawn from the same font.
QString fontFamily(const FontFiles& font) {
    const QString family = registeredFamily(font.regular);
    if (family.isEmpty()) return family;
    for (const char* file : {font.bold, font.italic, font.boldItalic})
        registeredFamily(file);
    return family;
}

} // namespace

QString registeredFamily(const char* file) {
    auto& known = state().fontFiles;
    const auto it = known.find(file);
    if (it != known.end()) return it->second;
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    const QStringList families =
        id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    const QString family = families.isEmpty() ? QString() : families.first();
    known.emplace(file, family);
    return family;
}

QStringList fallbackFamilies() {
    QStringList families;
    for (const char* file : fallbackFiles)
        if (const QString family = registeredFamily(file); !family.isEmpty())
            families.append(family);
    return families;
}

QString familyForFace(const QString& name) {
    for (const FontFiles* font : faceFor(name).fonts) {
        const QString family = fontFamily(*font);
        if (!family.isEmpty()) return family;
    }
    return {};
}

} // namespace toolkit::detail
