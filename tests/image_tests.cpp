#include "image/decode.h"
#include "text/native_files.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> load(const std::string& name) {
    const auto content = text::readWholeFile(std::string(RADIO_TEST_DATA) + "/images/" + name);
    if (!content) ADD_FAILURE() << "fixture missing: " << name;
    return content ? std::vector<std::uint8_t>(content->begin(), content->end())
                   : std::vector<std::uint8_t>{};
}

} // namespace

TEST(ImageDecode, ValidFilesDecodeToTheirSize) {
    struct Case {
        const char* file;
        int width, height;
    } cases[] = {
        {"small.png", 7, 5}, {"interlaced.png", 4, 4}, {"small.jpg", 9, 6}, {"gray.jpg", 5, 3}};
    for (const auto& c : cases) {
        const auto pixels = image::decode(load(c.file));
        ASSERT_TRUE(pixels) << c.file;
        EXPECT_EQ(pixels->width, c.width) << c.file;
        EXPECT_EQ(pixels->height, c.height) << c.file;
        EXPECT_EQ(pixels->argb.size(), std::size_t(c.width * c.height));
    }
    const auto png = image::decodePng(load("small.png"));
    EXPECT_EQ(png->argb[0], 0xFFFF0000u); // top row of the red-to-blue gradient
    const auto gray = image::decodeJpeg(load("gray.jpg"));
    EXPECT_EQ(gray->argb[0], 0xFFFFFFFFu); // greyscale comes out as RGB
}

TEST(ImageDecode, EveryTruncationFailsOrKeepsTheWholePicture) {
    for (const char* file : {"small.png", "small.jpg", "interlaced.png"}) {
        const auto whole = load(file);
        const auto full = image::decode(whole);
        ASSERT_TRUE(full);
        for (std::size_t n = 0; n < whole.size(); ++n) {
            const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + n);
            // Cutting off trailing chunks after the pixel data may still give the whole picture;
            // anything short of it must fail.
            const auto pixels = image::decode(part);
            if (pixels) {
                EXPECT_EQ(pixels->argb, full->argb) << file << " cut to " << n << " bytes";
            }
        }
        EXPECT_FALSE(image::decode(
            std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)))
            << file << " cut in half";
    }
}

TEST(ImageDecode, CorruptBytesNeverCrash) {
    std::mt19937 random(1234);
    for (const char* file : {"small.png", "small.jpg"}) {
        const auto whole = load(file);
        for (int round = 0; round < 2000; ++round) {
            auto damaged = whole;
            const int flips = 1 + int(random() % 8);
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] ^= 1u << (random() % 8);
            const auto pixels = image::decode(damaged);
            if (pixels) {
                EXPECT_EQ(pixels->argb.size(), std::size_t(pixels->width * pixels->height));
            }
        }
    }
    EXPECT_FALSE(image::decode(std::vector<std::uint8_t>(100, 0xFF)));
    EXPECT_FALSE(image::decode({}));
}

TEST(ImageDecode, HugeDeclaredSizeIsRefused) {
    auto png = load("small.png");
    // IHDR width lives at bytes 16..19; claim 100000 pixels (the CRC no longer matches either).
    png[16] = 0, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0;
    EXPECT_FALSE(image::decodePng(png));
}
