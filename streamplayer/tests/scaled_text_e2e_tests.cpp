// The real player on a virtual screen at scale 1 and at scale 2 (QT_SCALE_FACTOR, as a HiDPI
// desktop sets it): a text of the window inks twice as wide and twice as high at scale 2, its
// letters as close together as at scale 1.
#include "test_support.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace streamplayer {
namespace {

struct Ink {
    int width = 0, height = 0;
};

// The pixels of "Show / Hide playlist mp3" (its text colour on its box's fill) in its box
// (20, 210, 180 x 15) at the given scale.
Ink linkInk(const std::vector<std::uint32_t>& pixels, int width, int scale) {
    auto near = [](std::uint32_t p, int r, int g, int b) {
        return std::abs(int(p >> 16 & 0xFF) - r) < 40 && std::abs(int(p >> 8 & 0xFF) - g) < 40 &&
               std::abs(int(p & 0xFF) - b) < 40;
    };
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (int y = 210 * scale; y < 225 * scale; ++y)
        for (int x = 20 * scale; x < 200 * scale; ++x) {
            const std::uint32_t p = pixels[std::size_t(y * width + x)];
            if (!near(p, 129, 129, 129)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return right < 0 ? Ink{} : Ink{right - left + 1, bottom - top + 1};
}

// The link's ink once the window has painted it, at that scale.
Ink inkAtScale(int scale) {
    testing::TempFolder folder;
    testing::VirtualDisplay display;
    if (display.name().empty()) return {};
    testing::WindowWatcher watcher(display.name());
    testing::ProgramRun program({std::string(STREAMPLAYER_BINARY)}, folder.path(), display.name(),
                                {{"QT_SCALE_FACTOR", std::to_string(scale)}});
    const auto window = watcher.waitForMap(20000);
    if (window == 0) return {};
    Ink ink;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ink.width == 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int width = 0, height = 0;
        const auto pixels = watcher.pixels(window, width, height);
        if (width >= 410 * scale && height >= 230 * scale) ink = linkInk(pixels, width, scale);
    }
    watcher.requestClose(window);
    program.wait(20000);
    return ink;
}

TEST(ScaledText, TextsScaleWithTheirWindowAndKeepTheirSpacing) {
    const Ink one = inkAtScale(1), two = inkAtScale(2);
    ASSERT_GT(one.width, 0) << "no text at scale 1";
    ASSERT_GT(two.width, 0) << "no text at scale 2";
    // The face at scale 2 is not the one of scale 1, so within a tenth.
    EXPECT_NEAR(two.width, 2 * one.width, 0.1 * 2 * one.width)
        << "scale 1: " << one.width << " wide, scale 2: " << two.width;
    EXPECT_NEAR(two.height, 2 * one.height, 0.2 * 2 * one.height)
        << "scale 1: " << one.height << " high, scale 2: " << two.height;
}

} // namespace
} // namespace streamplayer
