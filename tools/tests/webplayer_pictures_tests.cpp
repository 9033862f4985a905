// The web player's pictures: formats, sizes, and the parts of the layouts that the controls
// of its windows are placed on.
#include "picture.h"
#include "skin/skin_data.h"

namespace {

using namespace skintest;

TEST(WebplayerSkinFormats, WindowSkinIsAnEightBitRgbPngWithoutInterlace) {
    expectPlainRgbPng(webplayer::skin::windowSkinPng(), 360, 400);
}

TEST(WebplayerSkinFormats, ListSkinIsABaselineJpegWithThreeComponents) {
    EXPECT_EQ(jpegFrame(webplayer::skin::listSkinJpeg()), std::make_pair(0xC0, 3));
}

TEST(WebplayerSkinSizes, WindowSkinIs360By400) {
    expectSize(webplayer::skin::windowSkinPng(), 360, 400);
}
TEST(WebplayerSkinSizes, ListSkinIs450By560) {
    expectSize(webplayer::skin::listSkinJpeg(), 450, 560);
}

TEST(WindowSkin, BlackScreenAndStripOnLightMetal) {
    const Picture skin(webplayer::skin::windowSkinPng());
    EXPECT_EQ(skin.countOther(18, 20, 341, 143, black), 0) << "screen";
    EXPECT_EQ(skin.countOther(16, 367, 341, 384, black), 0) << "strip";
    EXPECT_GT(skin.darkest(25, 160, 104, 314), 150) << "left column of links";
    EXPECT_GT(skin.darkest(155, 160, 224, 314), 150) << "right column of links";
    EXPECT_GT(skin.darkest(25, 340, 269, 354), 150) << "command links";
}

TEST(WindowSkin, GreyGearsStandRightOfTheLinks) {
    const Picture skin(webplayer::skin::windowSkinPng());
    int gear = 0;
    for (int y = 165; y <= 290; ++y) {
        for (int x = 235; x <= 350; ++x) {
            const Colour c = skin.at(x, y);
            const bool grey = std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12;
            if (grey && skin.luminance(x, y) < 185) ++gear;
        }
    }
    EXPECT_GT(gear, 115 * 125 / 4);
}

TEST(ListSkin, DarkPanelAroundTheEditorAndLightStripUnderTheLinks) {
    const Picture skin(webplayer::skin::listSkinJpeg());
    auto nearEditor = [](Colour c) {
        return std::abs(c.r - 17) <= 5 && std::abs(c.g - 17) <= 5 && std::abs(c.b - 17) <= 5;
    };
    for (int x = 20; x <= 430; x += 5) {
        EXPECT_TRUE(nearEditor(skin.at(x, 101))) << x;
        EXPECT_TRUE(nearEditor(skin.at(x, 494))) << x;
        EXPECT_TRUE(nearEditor(skin.at(x, 300))) << x;
    }
    EXPECT_GT(skin.darkest(110, 520, 189, 534), 150) << "load link";
    EXPECT_GT(skin.darkest(300, 520, 379, 534), 150) << "save link";
    EXPECT_GT(skin.brightest(100, 20, 330, 65), 200) << "title lettering";
}

} // namespace
