// The stream player's pictures: formats, sizes, and the parts of the layouts that the
// controls of its windows are placed on.
#include "picture.h"
#include "skin/skin_data.h"

namespace {

using namespace skintest;

constexpr Colour face{29, 26, 26};

TEST(StreamplayerSkinFormats, PngsAreEightBitRgbWithoutInterlace) {
    expectPlainRgbPng(streamplayer::skin::playerSkinPng(), 410, 600);
    expectPlainRgbPng(streamplayer::skin::aboutPicturePng(), 320, 320);
}

TEST(StreamplayerSkinFormats, CatalogueHeaderIsABaselineJpegWithThreeComponents) {
    EXPECT_EQ(jpegFrame(streamplayer::skin::catalogueHeaderJpeg()), std::make_pair(0xC0, 3));
}

TEST(StreamplayerSkinSizes, PlayerSkinIs410By600) {
    expectSize(streamplayer::skin::playerSkinPng(), 410, 600);
}
TEST(StreamplayerSkinSizes, CatalogueHeaderIs450By100) {
    expectSize(streamplayer::skin::catalogueHeaderJpeg(), 450, 100);
}
TEST(StreamplayerSkinSizes, AboutPictureIs320By320) {
    expectSize(streamplayer::skin::aboutPicturePng(), 320, 320);
}

// --- the stream player's window skin ------------------------------------------------------

class PlayerSkin : public ::testing::Test {
  protected:
    Picture skin{streamplayer::skin::playerSkinPng()};
};

TEST_F(PlayerSkin, LabelsWithTheFaceColourStandOnPlainFace) {
    EXPECT_EQ(skin.countOther(20, 138, 400, 153, face), 0) << "quick-station links";
    EXPECT_EQ(skin.countOther(270, 163, 395, 178, face), 0) << "catalogue and load links";
    EXPECT_EQ(skin.countOther(100, 190, 119, 204, face), 0) << "volume label";
    EXPECT_EQ(skin.countOther(20, 236, 389, 250, face), 0) << "folder line";
    EXPECT_EQ(skin.countOther(20, 210, 199, 224, face), 0) << "playlist switch";
    EXPECT_EQ(skin.countOther(127, 187, 402, 203, face), 0) << "inside the address frame";
    EXPECT_EQ(skin.at(0, 0), face);
    EXPECT_EQ(skin.at(409, 599), face);
}

TEST_F(PlayerSkin, PanelHasAGreyFrameAndABlackDisplay) {
    const Colour frame{114, 114, 114};
    for (int x = 12; x <= 396; ++x) {
        EXPECT_EQ(skin.at(x, 4), frame) << x;
        EXPECT_EQ(skin.at(x, 130), frame) << x;
    }
    for (int y = 14; y <= 120; ++y) {
        EXPECT_EQ(skin.at(3, y), frame) << y;
        EXPECT_EQ(skin.at(405, y), frame) << y;
    }
    EXPECT_NE(skin.at(3, 4), frame) << "rounded corner";
    EXPECT_EQ(skin.countOther(10, 22, 395, 91, black), 0) << "spectrum bars";
    EXPECT_EQ(skin.countOther(15, 96, 399, 104, black), 0) << "level strip";
    EXPECT_EQ(skin.countOther(10, 8, 397, 21, black), 0) << "caption and title labels";
}

TEST_F(PlayerSkin, ChannelLettersStandBesideTheLevelStrip) {
    EXPECT_GT(skin.countOther(9, 95, 12, 98, black), 4) << "L";
    EXPECT_GT(skin.countOther(9, 101, 12, 104, black), 4) << "R";
    EXPECT_EQ(skin.countOther(9, 99, 12, 100, black), 0) << "gap between the letters";
    EXPECT_EQ(skin.countOther(9, 93, 12, 94, black), 0);
}

TEST_F(PlayerSkin, ButtonBarIsFramedAndDivided) {
    const Colour line{62, 62, 62};
    for (int x = 7; x <= 401; ++x) {
        EXPECT_EQ(skin.at(x, 109), line) << x;
        EXPECT_EQ(skin.at(x, 126), line) << x;
    }
    for (int x : {7, 38, 71, 102, 167, 223, 311, 401})
        for (int y = 109; y <= 126; ++y)
            EXPECT_EQ(skin.at(x, y), line) << x << "," << y;
    EXPECT_EQ(skin.countOther(224, 110, 310, 125, black), 0);
    EXPECT_EQ(skin.countOther(312, 110, 400, 125, black), 0);
    for (int x : {8, 37, 39, 70, 72, 101, 103, 166, 168, 222}) {
        EXPECT_NE(skin.at(x, 117), black) << x;
        EXPECT_GT(skin.luminance(x, 110), skin.luminance(x, 125)) << "gradient at " << x;
    }
}

TEST_F(PlayerSkin, TitleLetteringFillsItsBox) {
    int left = 409, right = 0, top = 599, bottom = 0;
    for (int y = 155; y <= 183; ++y) {
        for (int x = 0; x <= 265; ++x) {
            if (skin.at(x, y) == face) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, 11);
    EXPECT_EQ(right, 254);
    EXPECT_EQ(top, 159);
    EXPECT_EQ(bottom, 174);
    EXPECT_GT(skin.countOther(11, 159, 254, 174, face), 400);
}

TEST_F(PlayerSkin, VolumePillsAddressAndPlaylistFrames) {
    EXPECT_NE(skin.at(30, 196), face);
    EXPECT_NE(skin.at(70, 196), face);
    EXPECT_EQ(skin.at(16, 196), face);
    EXPECT_EQ(skin.at(88, 196), face);
    EXPECT_EQ(skin.at(200, 186), black);
    EXPECT_EQ(skin.at(126, 195), black);
    EXPECT_EQ(skin.at(200, 204), (Colour{51, 51, 51}));
    const Colour frame{80, 80, 80};
    for (int x = 5; x <= 403; ++x) {
        EXPECT_EQ(skin.at(x, 231), frame);
        EXPECT_EQ(skin.at(x, 592), frame);
    }
    for (int y = 231; y <= 592; ++y) {
        EXPECT_EQ(skin.at(5, y), frame);
        EXPECT_EQ(skin.at(403, y), frame);
    }
}

TEST(CatalogueHeader, MeetsTheWindowColourAtItsEdges) {
    const Picture header(streamplayer::skin::catalogueHeaderJpeg());
    auto near = [](Colour c) {
        return std::abs(c.r - 13) <= 4 && std::abs(c.g - 13) <= 4 && std::abs(c.b - 13) <= 4;
    };
    for (int x = 0; x < 450; x += 3) {
        EXPECT_TRUE(near(header.at(x, 0))) << x << " top: " << header.at(x, 0);
        EXPECT_TRUE(near(header.at(x, 99))) << x << " bottom: " << header.at(x, 99);
    }
    for (int y = 0; y < 100; y += 3) {
        EXPECT_TRUE(near(header.at(0, y))) << y;
        EXPECT_TRUE(near(header.at(449, y))) << y;
    }
    EXPECT_GT(header.brightest(100, 20, 300, 70), 200) << "title lettering";
}

TEST(AboutPicture, LabelBoxesSitOnBlack) {
    const Picture about(streamplayer::skin::aboutPicturePng());
    EXPECT_EQ(about.countOther(20, 295, 114, 309, black), 0);
    EXPECT_EQ(about.countOther(140, 295, 289, 309, black), 0);
    EXPECT_EQ(about.countOther(120, 124, 184, 138, black), 0);
    EXPECT_EQ(about.countOther(30, 144, 294, 158, black), 0);
    EXPECT_EQ(about.countOther(30, 176, 294, 190, black), 0);
    EXPECT_EQ(about.countOther(50, 200, 179, 229, black), 0);
    EXPECT_GT(about.brightest(60, 10, 260, 115), 200) << "emblem and name";
}

} // namespace
