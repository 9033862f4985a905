// The real player on virtual screens of two heights: "Show / Hide playlist" makes its window
// taller where it stands when that fits the screen, and moves it up just enough when it would
// run off the foot of the screen.
#include "test_support.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace streamplayer {
namespace {

constexpr int hiddenHeight = 230, shownHeight = 600;
constexpr int linkX = 30, linkY = 217; // inside "Show / Hide playlist mp3"

// A click of the left button at (x, y) of the window, through the X server.
bool clickAt(const std::string& display, std::uint32_t window, int x, int y) {
    testing::ProgramRun click({"xdotool", "mousemove", "--window", std::to_string(window),
                               std::to_string(x), std::to_string(y), "click", "1"},
                              ".", display, {});
    return click.wait(10000) == 0;
}

// The window's place once it has the height asked for; the last one seen when it never does.
testing::WindowWatcher::Geometry waitForHeight(testing::WindowWatcher& watcher,
                                               std::uint32_t window, int height) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto geometry = watcher.geometry(window);
    while (geometry.height != height && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        geometry = watcher.geometry(window);
    }
    return geometry;
}

struct Screen {
    const char* what;
    int width, height;
};

class WindowPlace : public ::testing::TestWithParam<Screen> {};

TEST_P(WindowPlace, TheTallWindowStaysOnTheScreen) {
    const Screen screen = GetParam();
    testing::TempFolder folder;
    testing::VirtualDisplay display(std::to_string(screen.width) + "x" +
                                    std::to_string(screen.height) + "x24");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    testing::WindowWatcher watcher(display.name());
    ASSERT_TRUE(watcher.connected());
    testing::ProgramRun program(STREAMPLAYER_BINARY, folder.path(), display.name());
    const auto window = watcher.waitForMap(20000);
    ASSERT_NE(window, 0u) << "no window was shown";
    const auto before = waitForHeight(watcher, window, hiddenHeight);
    ASSERT_EQ(before.height, hiddenHeight);

    ASSERT_TRUE(clickAt(display.name(), window, linkX, linkY)) << "xdotool failed";
    const auto tall = waitForHeight(watcher, window, shownHeight);
    ASSERT_EQ(tall.height, shownHeight);
    EXPECT_EQ(tall.x, before.x);
    // Up just enough, or not at all when it fits.
    EXPECT_EQ(tall.y, std::min(before.y, screen.height - shownHeight));
    EXPECT_LE(tall.y + tall.height, screen.height);
    EXPECT_GE(tall.y, 0);

    ASSERT_TRUE(clickAt(display.name(), window, linkX, linkY)) << "xdotool failed";
    const auto shortAgain = waitForHeight(watcher, window, hiddenHeight);
    EXPECT_EQ(shortAgain.height, hiddenHeight);
    EXPECT_EQ(shortAgain.y, tall.y);
    watcher.requestClose(window);
    EXPECT_EQ(program.wait(20000), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowPlace,
                         ::testing::Values(Screen{"laptop", 1366, 768}, Screen{"tall", 1280, 1024}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace streamplayer
