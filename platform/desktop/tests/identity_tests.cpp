// The window icon holds, at every size, the pixels Qt's own PNG reader gives for that size's file.
#include "desktop/identity.h"

#include "program_icons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdint>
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

} // namespace
