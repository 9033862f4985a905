// The window icon holds, at every size, the pixels Qt's own PNG reader gives for that size's file.
#include "desktop/identity.h"

#include "program_icons.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

namespace {

using Pngs = std::vector<std::span<const std::uint8_t>>;

QImage qtDecoded(std::span<const std::uint8_t> png) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
    return image;
}

TEST(ProgramIcon, IsEachSizeAsQtReadsItsFile) {
    int argc = 1;
    char name[] = "identity_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    for (const Pngs& pngs : {icons::streamplayer(), icons::webplayer()}) {
        desktop::presentProgram("radiotest", pngs);
        const QIcon icon = QApplication::windowIcon();
        ASSERT_EQ(icon.availableSizes().size(), qsizetype(pngs.size()));
        for (const auto& png : pngs) {
            const QImage expected = QPixmap::fromImage(qtDecoded(png)).toImage();
            ASSERT_FALSE(expected.isNull());
            const QImage shown = icon.pixmap(expected.size()).toImage();
            EXPECT_EQ(shown.format(), expected.format()) << expected.width();
            EXPECT_EQ(shown, expected) << expected.width();
        }
    }
}

// The icon file comes from the listener's data folder, then the system's, largest size first.
TEST(ProgramIconFile, IsTheLargestSizeInTheFirstDataFolderThatHasOne) {
    radiotest::TempDir folder;
    const auto icon = [&](const std::string& root, const std::string& size) {
        const std::string file =
            folder.file(root + "/icons/hicolor/" + size + "/apps/radiotest.png");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << "png";
        return file;
    };
    ::setenv("XDG_DATA_HOME", folder.file("home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (folder.file("a") + ":relative:" + folder.file("b")).c_str(), 1);
    EXPECT_EQ(desktop::programIconFile("radiotest"), "");
    const std::string inB = icon("b", "128x128");
    EXPECT_EQ(desktop::programIconFile("radiotest"), inB);
    const std::string larger = icon("b", "256x256");
    EXPECT_EQ(desktop::programIconFile("radiotest"), larger);
    const std::string inA = icon("a", "48x48");
    EXPECT_EQ(desktop::programIconFile("radiotest"), inA);
    const std::string own = icon("home", "64x64");
    EXPECT_EQ(desktop::programIconFile("radiotest"), own);
    EXPECT_EQ(desktop::programIconFile("other"), "");
}

} // namespace
