// The committed icons are exactly what the icon generator draws, at every theme size, with
// soft transparent corners and an opaque middle.
#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using radiotest::readFile;

// Each name is the prefix of its icon files; with the seven sizes below, both loops visit 2 x 7 =
// 14 files.
const char* const programs[] = {"streamplayer", "webplayer"};
const int sizes[] = {16, 24, 32, 48, 64, 128, 256};

// Builds names such as "streamplayer-16.png", used for both the fresh and the committed file, so
// the generator has to write exactly this pattern.
std::string iconName(const char* program, int size) {
    return std::string(program) + "-" + std::to_string(size) + ".png";
}

TEST(IconGenerator, ReproducesTheCommittedIcons) {
    const radiotest::TempDir folder;
    const fs::path out = folder.path();
    // The inner quotes keep a path with spaces as one argument in the shell that std::system
    // starts.
    const std::string command = std::string("\"") + ICON_GENERATOR + "\" \"" + out.string() + "\"";
    // A failed run ends the test here, before any file is compared.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* program : programs) {
        for (const int size : sizes) {
            const std::string name = iconName(program, size);
            const std::string drawn = readFile(out / name);
            // Two empty strings would compare equal below, so emptiness is checked on its own.
            EXPECT_FALSE(drawn.empty()) << name;
            // Comparing inside EXPECT_TRUE keeps the raw PNG bytes out of the failure message.
            EXPECT_TRUE(drawn == readFile(fs::path(ICONS_DIR) / name))
                << name << " differs from the generator's output";
        }
    }
}

TEST(IconGenerator, EachIconHasItsSizeClearCornersAndAnOpaqueMiddle) {
    for (const char* program : programs) {
        for (const int size : sizes) {
            const std::string name = iconName(program, size);
            QImage icon;
            // The pixel checks need a loaded image, so a failed load ends the whole test, not just
            // this icon.
            ASSERT_TRUE(icon.load(QString::fromStdString(std::string(ICONS_DIR) + "/" + name)))
                << name;
            EXPECT_EQ(icon.width(), size) << name;
            EXPECT_EQ(icon.height(), size) << name;
            EXPECT_TRUE(icon.hasAlphaChannel()) << name;
            EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << name;
            EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0) << name;
            // For size 16 this is pixel (8, 8).
            EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << name;
        }
    }
}

TEST(IconGenerator, RejectsAMissingOutputFolder) {
    // The redirection hides the error text expected from this run; only the exit status counts.
    const std::string command =
        std::string("\"") + ICON_GENERATOR + "\" /nonexistent/icon/folder 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
