// The real streamplayer program on a virtual X display: it shows its window, and closing the
// window from outside, as a window manager does, writes the settings file and exits with 0.
#include "test_support.h"
#include "x_session.h"

#include <gtest/gtest.h>

namespace streamplayer {
namespace {

using testing::cp;

TEST(EndToEnd, WindowShownThenClosedExitsWithZero) {
    testing::TempFolder folder;
    testing::writeFile(folder.file("vol.pcs"), cp("Громкость = 64\r\n"));
    testing::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    testing::WindowWatcher watcher(display.name());
    ASSERT_TRUE(watcher.connected());
    testing::ProgramRun program(STREAMPLAYER_BINARY, folder.path(), display.name());
    const auto window = watcher.waitForMap(20000);
    ASSERT_NE(window, 0u) << "no window was shown";
    watcher.requestClose(window);
    EXPECT_EQ(program.wait(20000), 0);
    EXPECT_EQ(testing::readFile(folder.file("vol.pcs")),
              cp("Громкость = 64\r\nПуть = Нет\r\nПозиция = -1\r\n"));
}

} // namespace
} // namespace streamplayer
