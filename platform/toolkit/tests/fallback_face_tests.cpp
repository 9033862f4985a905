// Text in scripts the named faces lack is drawn from the fallback faces the project installs,
// even where the desktop's fontconfig knows no face for them: this process reads a
// configuration of its own that lists only the folders of the Latin and Cyrillic faces.
#include "fixture.h"

#include "private_fontconfig.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace toolkit_test {
namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateFontconfig([](const radiotest::TempDir& folder) {
        return "<dir>/usr/share/fonts/truetype/liberation2</dir>\n"
               "<dir>/usr/share/wine/fonts</dir>\n"
               "<cachedir>" +
               folder.file("cache") + "</cachedir>\n";
    }));

using namespace toolkit;
using Faces = Toolkit;

// The label's pixels as the window shows them.
std::vector<Colour> labelPixels(int window, int x, int y, int width, int height) {
    std::vector<Colour> pixels;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            pixels.push_back(grabPixel(window, column, row));
    return pixels;
}

// Scripts the named faces lack are drawn from faces that have their glyphs: a CJK, Arabic or
// Greek text inks its label, and not as the boxes of as many characters that no face has.
TEST_F(Faces, ScriptsTheNamedFacesLackAreDrawnWithTheirGlyphs) {
    const struct {
        const char* shown;
        int characters;
    } cases[] = {{"日本の歌", 4}, {"مرحبا", 5}, {"Ελληνικά", 8}};
    openPlain(59, 320, 320);
    createFont(80, "Arial", 14, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string unassigned;
        for (int i = 0; i < c.characters; ++i)
            unassigned += "\xCD\xB8"; // U+0378, a character no face has
        createLabel(80, 10, 10, 150, 30, unassigned);
        setControlFont(80, 80);
        createLabel(81, 10, 50, 150, 30, c.shown);
        setControlFont(81, 80);
        const auto boxes = labelPixels(59, 10, 10, 150, 30);
        const auto drawn = labelPixels(59, 10, 50, 150, 30);
        EXPECT_NE(std::count(drawn.begin(), drawn.end(), drawn.front()),
                  std::ptrdiff_t(drawn.size()));
        EXPECT_NE(drawn, boxes);
    }
}

} // namespace
} // namespace toolkit_test
