// Drawing on numbered images must be pixel-exact: striped columns, strips cut at the image's
// edge, a rounded panel and the primitives alone are compared pixel by pixel with what they
// must show.
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {
using namespace toolkit;

const Colour black = rgb(0, 0, 0);
const Colour ground = rgb(20, 20, 20);
const Colour fill = rgb(200, 120, 40);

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

// A column: a ground box, a box `height` rows up from the bottom and a dark line across every
// `columnStripe` rows, counted from the bottom.
constexpr int columnImage = 0, columnWidth = 6, columnHeight = 40, columnStripe = 5;

void drawColumn(int height) {
    beginDrawing(columnImage);
    fillBox(columnImage, 0, 0, columnWidth, columnHeight, ground);
    fillBox(columnImage, 0, columnHeight - height, columnWidth, height, fill);
    for (int line = 1; line * columnStripe <= columnHeight; ++line) {
        const int y = columnHeight - line * columnStripe;
        drawLine(columnImage, 0, y, columnWidth, y, black);
    }
    endDrawing(columnImage);
}

class Columns : public ::testing::TestWithParam<int> {};

TEST_P(Columns, FilledFromTheBottomAndCrossedByLines) {
    createImage(columnImage, columnWidth, columnHeight);
    const int height = GetParam();
    drawColumn(height);
    expectImage(columnImage, [&](int, int y) {
        if ((columnHeight - y) % columnStripe == 0) return black;
        return y >= columnHeight - height ? fill : ground;
    });
}

// 99 rows: more than the image holds, cut at its top.
INSTANTIATE_TEST_SUITE_P(Heights, Columns, ::testing::Values(0, 1, 7, 40, 99));

TEST(ColumnCases, SevenRowsShowAsSixAroundALine) {
    createImage(columnImage, columnWidth, columnHeight);
    drawColumn(7);
    for (int y : {33, 34, 36, 37, 38, 39})
        EXPECT_EQ(imagePixel(columnImage, 3, y), fill) << y;
    for (int y : {0, 30, 35})
        EXPECT_EQ(imagePixel(columnImage, 3, y), black) << y;
    EXPECT_EQ(imagePixel(columnImage, 3, 32), ground);
    EXPECT_EQ(imagePixel(columnImage, 5, 1), ground);
}

// A strip: two rows of boxes over a ground, of the given lengths, crossed by a line every
// `stripStep` columns counted from the ground's end; what lies past the image's right edge is
// cut off.
constexpr int stripImage = 1, stripWidth = 100, stripHeight = 7, stripLength = 90, stripStep = 6;

void drawStrip(int top, int bottom) {
    beginDrawing(stripImage);
    fillBox(stripImage, 0, 0, stripLength, 3, ground);
    fillBox(stripImage, 0, 0, top, 3, fill);
    fillBox(stripImage, 0, 4, stripLength, 3, ground);
    fillBox(stripImage, 0, 4, bottom, 3, fill);
    for (int x = stripLength - stripStep; x >= 0; x -= stripStep)
        drawLine(stripImage, x, 0, x, stripHeight, black);
    endDrawing(stripImage);
}

struct StripCase {
    const char* name;
    int top, bottom;
};

void PrintTo(const StripCase& c, std::ostream* out) {
    *out << c.name;
}

class Strips : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strips, RowsCutAtTheRightEdgeAndCrossedByLines) {
    createImage(stripImage, stripWidth, stripHeight);
    const auto [name, top, bottom] = GetParam();
    drawStrip(top, bottom);
    expectImage(stripImage, [&](int x, int y) {
        if (y == 3) return black; // between the rows: never drawn
        if (x <= stripLength - stripStep && (stripLength - stripStep - x) % stripStep == 0)
            return black;
        if (x < (y < 3 ? top : bottom)) return fill;
        return x < stripLength ? ground : black;
    });
}

INSTANTIATE_TEST_SUITE_P(Lengths, Strips,
                         ::testing::Values(StripCase{"half", 45, 45}, StripCase{"whole", 90, 90},
                                           StripCase{"past_the_edge", 150, 150},
                                           StripCase{"top_only", 60, 0},
                                           StripCase{"bottom_only", 0, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StripCases, StripStaysBlackUntilDrawn) {
    createImage(stripImage, stripWidth, stripHeight);
    expectImage(stripImage, [](int, int) { return black; });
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
