// Faces by name come from the fonts the project installs, whatever the desktop's fontconfig
// makes of the name. This process reads a configuration of its own: the system's, Ghostscript's
// URW fonts where they are installed (the desktop of a listener who has Ghostscript), and rules
// that send "Arial" and the project's own family names to a serif face.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include "private_fontconfig.h"

#include <QFontInfo>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace toolkit_test {
namespace {
using namespace toolkit;

// A strong rule puts the serif face first for the name, as a desktop's own rule would.
std::string sendElsewhere(const char* family) {
    return std::string("<match target=\"pattern\"><test name=\"family\"><string>") + family +
           "</string></test><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
           "<string>DejaVu Serif</string></edit></match>\n";
}

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateFontconfig([](const radiotest::TempDir&) {
        return "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
               "<dir>/usr/share/fonts/opentype/urw-base35</dir>\n"
               "<dir>/usr/share/fonts/type1/urw-base35</dir>\n" +
               sendElsewhere("Arial") + sendElsewhere("Liberation Sans") +
               sendElsewhere("DejaVu Sans");
    }));

QFontInfo shownFont(int control) {
    QWidget* widget = qt::controlWidget(control);
    return QFontInfo(widget ? widget->font() : QFont());
}

using Faces = Toolkit;

TEST_F(Faces, TheConfigurationSendsArialElsewhere) {
    openPlain(59, 320, 320);
    EXPECT_NE(QFontInfo(QFont("Arial")).family(), "Liberation Sans");
}

TEST_F(Faces, EachNamedFaceIsTheProjectsFont) {
    struct Case {
        const char* face;
        std::uint32_t flags;
        const char* family;
    };
    const Case cases[] = {
        {"Arial", fontFlag::bestQuality, "Liberation Sans"},
        {"Arial", fontFlag::bold | fontFlag::italic, "Liberation Sans"},
        {"DejaVu Sans", fontFlag::bold, "DejaVu Sans"},
        {"Nimbus Sans", 0, "Liberation Sans"}, // a name the project has no font for
        {"", 0, "Liberation Sans"},
    };
    openPlain(59, 320, 320);
    createHyperlink(77, 50, 200, 130, 30, "Quillon", rgb(255, 4, 0));
    int number = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.flags));
        createFont(number, c.face, 20, c.flags);
        setControlFont(77, number++);
        const QFontInfo shown = shownFont(77);
        EXPECT_EQ(shown.family(), c.family);
        EXPECT_EQ(shown.bold(), bool(c.flags & fontFlag::bold));
        EXPECT_EQ(shown.italic(), bool(c.flags & fontFlag::italic));
    }
}

// The About window's link in its 20-point Arial inks inside its box.
TEST_F(Faces, TheTwentyPointLinkFitsItsBox) {
    openPlain(59, 320, 320);
    createHyperlink(77, 50, 200, 130, 30, "Quillon", rgb(255, 4, 0));
    createFont(77, "Arial", 20, fontFlag::bestQuality);
    setControlFont(77, 77);
    std::string cut;
    for (const auto& c : textsCutOff(59))
        cut += describe(c) + "\n";
    EXPECT_TRUE(cut.empty()) << cut;
}

// The controls' own face is a file of the project's too.
TEST_F(Faces, TheDefaultFaceIsTheProjectsFont) {
    openPlain(0);
    createLabel(1, 0, 0, 50, 15, "Play");
    EXPECT_EQ(shownFont(1).family(), "MS Sans Serif");
}

} // namespace
} // namespace toolkit_test
