// The whole run of the player, start-up to exit, in a child process: the exit code is 0 also
// while the monitor thread draws and other windows are open.
#include "controls.h"
#include "event_loop.h"
#include "shutdown.h"
#include "startup.h"
#include "test_support.h"

#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace streamplayer {
namespace {

using testing::cp;

// Runs in the child; nothing of the toolkit exists before, so forking is safe.
[[noreturn]] void runPlayer(bool openOtherWindows) {
    alarm(60); // a hang ends as a failure, not as a stuck test
    toolkit::initialise();
    startPlayer();
    if (openOtherWindows) {
        toolkit::clickControl(control::aboutLink);
        toolkit::clickControl(control::catalogueLink);
    }
    // Let the monitor run a while, as a listener would, then close from the title bar.
    for (int i = 0; i < 30; ++i)
        runTurn(10);
    toolkit::requestClose(window::player);
    runEventLoop();
    shutdownPlayer();
}

class ExitTest : public ::testing::Test {
  protected:
    testing::TempFolder folder;
};

TEST_F(ExitTest, ClosingThePlayerExitsWithZero) {
    EXPECT_EXIT(runPlayer(false), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testing::readFile("vol.pcs"), cp("Громкость = 50\r\nПуть = \r\nПозиция = -1\r\n"));
}

TEST_F(ExitTest, OtherWindowsOpenAtExit) {
    testing::writeFile("vol.pcs", cp("Громкость = 70\r\n"));
    EXPECT_EXIT(runPlayer(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testing::readFile("vol.pcs"), cp("Громкость = 70\r\nПуть = Нет\r\nПозиция = -1\r\n"));
}

} // namespace
} // namespace streamplayer
