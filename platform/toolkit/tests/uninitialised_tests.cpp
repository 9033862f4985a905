// Before initialise nothing is served: calls from any thread must come back harmlessly.
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {
using namespace toolkit;

TEST(Uninitialised, CallsReturnAtOnceFromAnyThread) {
    auto done = std::async(std::launch::async, [] {
        setText(1, "x");
        createLabel(2, 0, 0, 10, 10, "y");
        return std::pair{text(1), controlExists(2)};
    });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Neither setText nor createLabel leaves anything behind here, so control 1 reads as an empty
    // text and control 2 does not exist.
    EXPECT_EQ(done.get(), (std::pair{std::string(), false}));
    openWindow(0, 0, 0, 10, 10, "x", 0);
    EXPECT_FALSE(isWindowOpen(0));
    EXPECT_EQ(waitEvent(0).kind, eventKind::none);
}

TEST(Uninitialised, ImagesNeedNoApplication) {
    createImage(0, 4, 4);
    beginDrawing(0);
    // The box covers columns and rows 1 and 2 of the 4 by 4 image, so the pixel read below is its
    // top-left corner.
    fillBox(0, 1, 1, 2, 2, rgb(9, 8, 7));
    endDrawing(0);
    EXPECT_EQ(imagePixel(0, 1, 1), rgb(9, 8, 7));
}

} // namespace
