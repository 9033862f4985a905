// The committed pictures are exactly what the generator draws, and the drawing primitives
// cover pixels the way the pictures rely on.
#include "canvas.h"
#include "raster.h"

#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using radiotest::readFile;

TEST(SkinGenerator, ReproducesTheCommittedPictures) {
    radiotest::TempDir out;
    const std::string command = std::string("\"") + SKIN_GENERATOR + "\" \"" + out.path() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const struct {
        const char* folder;
        const char* name;
    } pictures[] = {{STREAMPLAYER_SKIN_DIR, "player_skin.png"},
                    {STREAMPLAYER_SKIN_DIR, "catalogue_header.jpg"},
                    {STREAMPLAYER_SKIN_DIR, "about.png"},
                    {WEBPLAYER_SKIN_DIR, "window_skin.png"},
                    {WEBPLAYER_SKIN_DIR, "list_skin.jpg"}};
    for (const auto& p : pictures) {
        const std::string drawn = readFile(fs::path(out.path()) / p.name);
        const std::string committed = readFile(fs::path(p.folder) / p.name);
        EXPECT_FALSE(drawn.empty()) << p.name;
        EXPECT_TRUE(drawn == committed) << p.name << " differs from the generator's output";
    }
}

TEST(SkinGenerator, RejectsAMissingOutputFolder) {
    const std::string command =
        std::string("\"") + SKIN_GENERATOR + "\" /nonexistent/skin/folder 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

TEST(Rasterizer, CoversARectangleOnWholeNumbersExactly) {
    QPainterPath path;
    path.addRect(QRectF(2, 3, 4, 2));
    const skin::Mask m = skin::rasterize(path, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(m.at(x, y), (x >= 2 && x < 6 && y >= 3 && y < 5) ? 1.0f : 0.0f)
                << x << "," << y;
}

TEST(Rasterizer, GivesPartialCoverageOnFractionalEdges) {
    QPainterPath path;
    path.addRect(QRectF(1.25, 0, 2.5, 1));
    const skin::Mask m = skin::rasterize(path, 5, 1);
    EXPECT_FLOAT_EQ(m.at(0, 0), 0);
    EXPECT_FLOAT_EQ(m.at(1, 0), 0.75f);
    EXPECT_FLOAT_EQ(m.at(2, 0), 1);
    EXPECT_FLOAT_EQ(m.at(3, 0), 0.75f);
    EXPECT_FLOAT_EQ(m.at(4, 0), 0);
}

TEST(Rasterizer, LeavesTheHoleOfAnEvenOddRingEmpty) {
    QPainterPath path;
    path.addRect(QRectF(0, 0, 6, 6));
    path.addRect(QRectF(2, 2, 2, 2));
    path.setFillRule(Qt::OddEvenFill);
    const skin::Mask m = skin::rasterize(path, 6, 6);
    EXPECT_EQ(m.at(0, 0), 1);
    EXPECT_EQ(m.at(2, 2), 0);
    EXPECT_EQ(m.at(3, 3), 0);
    EXPECT_EQ(m.at(4, 4), 1);
}

TEST(Canvas, PaintsFullCoverageInTheExactColour) {
    skin::Canvas c(2, 1, skin::rgb(29, 26, 26));
    skin::Mask m(2, 1);
    m.ref(0, 0) = 1;
    m.ref(1, 0) = 0.5f;
    c.paint(m, skin::rgb(114, 114, 114));
    const std::vector<std::uint8_t> bytes = c.rgb8();
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{114, 114, 114, 72, 70, 70}));
}

} // namespace
