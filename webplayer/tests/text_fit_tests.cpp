// Every text of the web player's windows fits the box the window gives it, drawn with the
// toolkit's font.
#include "controls.h"
#include "support.h"
#include "text/cp1251.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

namespace webplayer {
namespace {

using TextFitTest = testing::ProgramTest;

std::string describe(const std::vector<toolkit::CutText>& cut) {
    std::string lines;
    for (const auto& c : cut)
        lines += toolkit::describe(c) + "\n";
    return lines;
}

TEST_F(TextFitTest, EveryTextOfBothWindowsFitsItsBox) {
    testing::writeFile(listFile(), "Radio one http://a/\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    ASSERT_TRUE(toolkit::isWindowOpen(window::list));
    for (int window : {window::player, window::list}) {
        SCOPED_TRACE(window);
        const auto cut = toolkit::textsCutOff(window);
        EXPECT_TRUE(cut.empty()) << describe(cut);
    }
}

} // namespace
} // namespace webplayer
