// The stream player never stops its monitor thread: after releaseAll the process exits while
// that thread keeps drawing and handing images over. The exit must neither hang nor crash.
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {
using namespace toolkit;

[[noreturn]] void runAndExit(bool releaseFirst) {
    alarm(30); // a hang ends the child as a failure
    initialise();
    openWindow(0, 0, 0, 410, 230, "exit", 0x10CA0001);
    createImage(0, 8, 70);
    for (int k = 0; k <= 42; ++k)
        createImageControl(303 + k, 10 + 9 * k, 22, 0);
    createLabel(230, 120, 8, 270, 15, "");
    showWindow(0);
    std::thread([] {
        for (int turn = 0;; ++turn) {
            beginDrawing(0);
            fillBox(0, 0, 0, 8, 70, rgb(turn & 0xFF, 0, 0));
            endDrawing(0);
            for (int k = 0; k <= 42; ++k)
                setControlImage(303 + k, 0);
            setText(230, "title");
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
