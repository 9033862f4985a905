// Drawing on numbered images must be pixel-exact: the spectrum bars, the level strip and the
// web player's panel are compared pixel by pixel with what they must show.
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace {
using namespace toolkit;

const Colour black = rgb(0, 0, 0);
const Colour grey17 = rgb(17, 17, 17);
const Colour barBlue = rgb(1, 72, 187);
const Colour levelGreen = rgb(53, 246, 12);

void expectImage(int image, const std::function<Colour(int x, int y)>& expected) {
    int wrong = 0;
    for (int y = 0; y < imageHeight(image); ++y) {
        for (int x = 0; x < imageWidth(image); ++x) {
            const Colour want = expected(x, y), got = imagePixel(image, x, y);
            if (want != got && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got
                              << " instead of " << want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// One spectrum bar as the monitor draws it.
void drawBar(int height, Colour colour) {
    beginDrawing(0);
    fillBox(0, 0, 0, 8, 70, grey17);
    fillBox(0, 0, 70 - height, 8, height, colour);
    for (int j = 0; j <= 21; ++j)
        drawLine(0, 0, 70 - 4 - 4 * j, 8, 70 - 4 - 4 * j, black);
    endDrawing(0);
}

int barHeightOf(float magnitude) {
    return int(std::nearbyint(std::sqrt(magnitude) * 180.0));
}

class Bars : public ::testing::TestWithParam<float> {};

TEST_P(Bars, SegmentsOfThreeRowsUpFromTheBottom) {
    createImage(0, 8, 70);
    const int height = barHeightOf(GetParam());
    drawBar(height, barBlue);
    expectImage(0, [&](int, int y) {
        if (y >= 2 && y <= 66 && y % 4 == 2) return black;
        return y >= 70 - height ? barBlue : grey17;
    });
}

INSTANTIATE_TEST_SUITE_P(Magnitudes, Bars, ::testing::Values(0.0f, 0.01f, 0.05f, 0.16f, 4.0f));

TEST(BarCases, MagnitudeOneHundredthGivesEighteenRows) {
    createImage(0, 8, 70);
    EXPECT_EQ(barHeightOf(0.01f), 18);
    drawBar(18, barBlue);
    for (int y : {52, 53, 55, 56, 57, 59, 60, 61, 63, 64, 65, 67, 68, 69})
        EXPECT_EQ(imagePixel(0, 3, y), barBlue) << y;
    for (int y : {54, 58, 62, 66})
        EXPECT_EQ(imagePixel(0, 3, y), black) << y;
    EXPECT_EQ(imagePixel(0, 3, 51), grey17);
    EXPECT_EQ(imagePixel(0, 7, 0), grey17);
    EXPECT_EQ(imagePixel(0, 7, 1), grey17);
}

// The level strip as the monitor draws it from a level word.
void drawLevel(std::uint32_t word) {
    const int top = int(word >> 16 & 0xFFFF), bottom = int(word & 0xFFFF);
    const int wTop = top * 380 / 32768, wBottom = bottom * 380 / 32768;
    beginDrawing(2);
    fillBox(2, 0, 0, 380, 3, grey17);
    fillBox(2, 0, 0, wTop, 3, levelGreen);
    fillBox(2, 0, 6, 380, 3, grey17);
    fillBox(2, 0, 6, wBottom, 3, levelGreen);
    for (int i = 0; i <= 100; ++i)
        drawLine(2, 380 - 8 - 8 * i, 0, 380 - 8 - 8 * i, 9, black);
    endDrawing(2);
}

struct LevelCase {
    std::uint32_t word;
    int topLength, bottomLength;
};

class Levels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Levels, CellsOfSevenPixelsCutAtTheRightEdge) {
    createImage(2, 385, 9);
    drawLevel(GetParam().word);
    expectImage(2, [&](int x, int y) {
        if (y >= 3 && y <= 5) return black;
        if (x >= 4 && x <= 372 && x % 8 == 4) return black;
        const int length = y < 3 ? GetParam().topLength : GetParam().bottomLength;
        if (x < length) return levelGreen;
        return x < 380 ? grey17 : black;
    });
}

INSTANTIATE_TEST_SUITE_P(Words, Levels,
                         ::testing::Values(LevelCase{0x80008000u, 380, 380},
                                           LevelCase{0x40004000u, 190, 190},
                                           LevelCase{0xFFFFFFFFu, 759, 759},
                                           LevelCase{0x00008000u, 0, 380},
                                           LevelCase{0x40000000u, 190, 0}));

TEST(LevelCases, StripStaysBlackUntilDrawn) {
    createImage(2, 385, 9);
    expectImage(2, [](int, int) { return black; });
}

TEST(Panel, RoundedOutlineAndOneLine) {
    const Colour grey = rgb(108, 108, 108);
    createImage(0, 320, 120);
    beginDrawing(0);
    fillBox(0, 0, 0, 340, 110, black);
    setDrawingMode(0, 901);
    setFrontColour(0, 7105644);
    roundRect(0, 0, 0, 320, 120, 5, 5);
    drawLine(0, 15, 112, 302, 112, grey);
    endDrawing(0);

    EXPECT_EQ(imagePixel(0, 15, 112), grey);
    EXPECT_EQ(imagePixel(0, 302, 112), grey);
    EXPECT_EQ(imagePixel(0, 14, 112), black);
    EXPECT_EQ(imagePixel(0, 303, 112), black);
    for (auto [x, y] : {std::pair{160, 0}, {0, 60}, {319, 60}, {160, 119}})
        EXPECT_EQ(imagePixel(0, x, y), grey) << x << "," << y;
    // The straight parts of the outline are unbroken; corners are cut.
    for (int x = 3; x <= 316; ++x) {
        EXPECT_EQ(imagePixel(0, x, 0), grey);
        EXPECT_EQ(imagePixel(0, x, 119), grey);
    }
    for (int y = 3; y <= 116; ++y) {
        EXPECT_EQ(imagePixel(0, 0, y), grey);
        EXPECT_EQ(imagePixel(0, 319, y), grey);
    }
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 119}, {319, 119}})
        EXPECT_EQ(imagePixel(0, x, y), black) << x << "," << y;
    expectImage(0, [&](int x, int y) {
        const bool border = x == 0 || y == 0 || x == 319 || y == 119;
        const bool line = y == 112 && x >= 15 && x <= 302;
        if (line) return grey;
        if (!border) return black;
        return imagePixel(0, x, y) == grey ? grey : black; // border: grey or black only
    });
}

TEST(Panel, FilledRoundRectUsesTheFrontColour) {
    createImage(5, 20, 20);
    beginDrawing(5);
    setFrontColour(5, rgb(200, 10, 10));
    roundRect(5, 2, 2, 12, 12, 0, 0);
    endDrawing(5);
    expectImage(5, [](int x, int y) {
        return x >= 2 && x < 12 && y >= 2 && y < 12 ? rgb(200, 10, 10) : black;
    });
}

TEST(Primitives, BoxIsClippedAndEmptyBoxesDrawNothing) {
    createImage(4, 10, 10);
    beginDrawing(4);
    fillBox(4, -5, -5, 7, 8, rgb(1, 2, 3)); // covers x 0..1, y 0..2
    fillBox(4, 5, 5, 0, 5, rgb(9, 9, 9));
    fillBox(4, 5, 5, 5, 0, rgb(9, 9, 9));
    fillBox(4, 8, 8, 100, 100, rgb(4, 5, 6)); // x, y 8..9
    endDrawing(4);
    expectImage(4, [](int x, int y) {
        if (x < 2 && y < 3) return rgb(1, 2, 3);
        if (x >= 8 && y >= 8) return rgb(4, 5, 6);
        return black;
    });
}

TEST(Primitives, LineIncludesBothEndsAndIsClipped) {
    createImage(4, 10, 10);
    beginDrawing(4);
    drawLine(4, 1, 1, 4, 4, rgb(255, 0, 0));
    drawLine(4, 7, -3, 7, 2, rgb(0, 255, 0));
    drawLine(4, -20, 9, -1, 9, rgb(0, 0, 255)); // wholly outside
    endDrawing(4);
    expectImage(4, [](int x, int y) {
        if (x == y && x >= 1 && x <= 4) return rgb(255, 0, 0);
        if (x == 7 && y <= 2) return rgb(0, 255, 0);
        return black;
    });
}

TEST(Primitives, InvertModeFlipsThePixelsBeneath) {
    createImage(4, 4, 1);
    beginDrawing(4);
    fillBox(4, 0, 0, 2, 1, rgb(10, 20, 30));
    setDrawingMode(4, drawMode::invert);
    fillBox(4, 1, 0, 2, 1, rgb(99, 99, 99));
    endDrawing(4);
    EXPECT_EQ(imagePixel(4, 0, 0), rgb(10, 20, 30));
    EXPECT_EQ(imagePixel(4, 1, 0), rgb(245, 235, 225));
    EXPECT_EQ(imagePixel(4, 2, 0), rgb(255, 255, 255));
    EXPECT_EQ(imagePixel(4, 3, 0), black);
}

TEST(Primitives, BeginDrawingResetsModeAndFrontColour) {
    createImage(4, 6, 6);
    beginDrawing(4);
    setDrawingMode(4, drawMode::outline);
    setFrontColour(4, rgb(50, 50, 50));
    endDrawing(4);
    beginDrawing(4);
    roundRect(4, 0, 0, 6, 6, 0, 0); // filled, in black
    endDrawing(4);
    expectImage(4, [](int, int) { return black; });
}

TEST(Images, NewImagesAreBlackAndNumbersAreReused) {
    createImage(7, 3, 2);
    EXPECT_EQ(imageWidth(7), 3);
    EXPECT_EQ(imageHeight(7), 2);
    EXPECT_EQ(imagePixel(7, 2, 1), black);
    createImage(7, 5, 4);
    EXPECT_EQ(imageWidth(7), 5);
    EXPECT_EQ(imageHeight(7), 4);
    EXPECT_EQ(imageWidth(8), 0);
}

TEST(Images, BrokenDataGivesNoImage) {
    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    createImage(9, 2, 2);
    EXPECT_FALSE(decodeImage(9, junk));
    EXPECT_EQ(imageWidth(9), 0);
}

TEST(Images, DrawingOnAnUnknownImageDoesNothing) {
    beginDrawing(12345);
    fillBox(12345, 0, 0, 10, 10, rgb(1, 1, 1));
    drawLine(12345, 0, 0, 10, 10, rgb(1, 1, 1));
    endDrawing(12345);
    EXPECT_EQ(imagePixel(12345, 0, 0), 0u);
}

} // namespace
