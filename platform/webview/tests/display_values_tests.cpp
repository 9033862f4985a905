// The numbers the display pages get from the engine's measures.
#include "webview/display_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(DisplayValues, SilenceIsZeroEverywhere) {
    std::vector<float> bins(1024, 0.0f);
    auto frame = webview::displayFrame(0, bins.data(), 26);
    EXPECT_EQ(frame.left, 0);
    EXPECT_EQ(frame.right, 0);
    ASSERT_EQ(frame.bars.size(), 26u);
    EXPECT_TRUE(std::all_of(frame.bars.begin(), frame.bars.end(), [](int b) { return b == 0; }));
    EXPECT_EQ(webview::displayCall(frame).substr(0, 17), "radioDisplay(0,0,");
}

TEST(DisplayValues, LevelsAreOnADecibelScalePerChannel) {
    std::vector<float> bins(1024, 0.0f);
    // Left at full scale, right 24 dB below it (half of the 48 dB range).
    std::uint32_t word = 32768u | std::uint32_t(2066) << 16;
    auto frame = webview::displayFrame(word, bins.data(), 0);
    EXPECT_EQ(frame.left, 1000);
    EXPECT_NEAR(frame.right, 500, 5);
    EXPECT_TRUE(frame.bars.empty());
}

TEST(DisplayValues, AToneLightsTheBarOfItsPitchOnly) {
    std::vector<float> bins(1024, 0.0f);
    bins[20] = 0.9f; // about 430 Hz
    auto frame = webview::displayFrame(0, bins.data(), 26);
    int lit = int(std::count_if(frame.bars.begin(), frame.bars.end(), [](int b) { return b; }));
    EXPECT_EQ(lit, 1);
    EXPECT_GT(*std::max_element(frame.bars.begin(), frame.bars.end()), 950);
}

TEST(DisplayValues, EveryBinBelongsToABarWhateverTheCount) {
    for (int count : {1, 8, 26, 52, 64, 500}) {
        std::vector<float> bins(1024, 0.0f);
        for (int k = 2; k < 744; ++k) {
            std::fill(bins.begin(), bins.end(), 0.0f);
            bins[std::size_t(k)] = 1.0f;
            auto frame = webview::displayFrame(0, bins.data(), count);
            ASSERT_EQ(int(frame.bars.size()), std::min(count, webview::maxDisplayBars));
            ASSERT_TRUE(
                std::any_of(frame.bars.begin(), frame.bars.end(), [](int b) { return b == 1000; }))
                << count << " bars, bin " << k;
        }
    }
}

TEST(DisplayValues, TheCallHoldsNumbersOnly) {
    webview::DisplayFrame frame{12, 345, {0, 1000, 7}};
    EXPECT_EQ(webview::displayCall(frame), "radioDisplay(12,345,[0,1000,7])");
    webview::DisplayFrame next{0, 1000, {}};
    EXPECT_EQ(webview::displayCall(frame, next), "radioDisplay(12,345,[0,1000,7],0,1000,[])");
    EXPECT_EQ(webview::displayClearCall(), "radioDisplay(null)");
}

} // namespace
