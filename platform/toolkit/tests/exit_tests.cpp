// A program may leave a drawing thread running to the end: after releaseAll the process exits
// while that thread keeps drawing and handing images over. The exit must neither hang nor crash.
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {
using namespace toolkit;

// A row of image controls that all show one scratch image, drawn anew for each, and a label.
constexpr int columnImage = 0, columnWidth = 8, columnHeight = 70;
constexpr int columnCount = 40, firstColumn = 100, columnPitch = 10;
constexpr int label = 200;

[[noreturn]] void runAndExit(bool releaseFirst) {
    alarm(30); // a hang ends the child as a failure
    initialise();
    openWindow(0, 0, 0, 420, 200, "exit",
               windowOption::hidden | windowOption::fixedTitle | windowOption::centre);
    createImage(columnImage, columnWidth, columnHeight);
    for (int k = 0; k < columnCount; ++k)
        createImageControl(firstColumn + k, 10 + columnPitch * k, 20, columnImage);
    createLabel(label, 100, 4, 270, 15, "");
    showWindow(0);
    std::thread([] {
        for (int turn = 0;; ++turn) {
            beginDrawing(columnImage);
            fillBox(columnImage, 0, 0, columnWidth, columnHeight, rgb(turn & 0xFF, 0, 0));
            endDrawing(columnImage);
            for (int k = 0; k < columnCount; ++k)
                setControlImage(firstColumn + k, columnImage);
            setText(label, "text");
        }
    }).detach();
    for (int turn = 0; turn < 30; ++turn)
        waitEvent(10);
    if (releaseFirst) releaseAll();
    std::exit(0);
}

TEST(ExitDeathTest, ExitWhileAnotherThreadStillCallsIn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runAndExit(true), ::testing::ExitedWithCode(0), "");
}

} // namespace
