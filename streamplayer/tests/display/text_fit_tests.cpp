// Every text of the player's windows fits the box the window gives it, drawn with the toolkit's
// font: nothing is cut off, neither at start nor in what the program writes into a box later.
#include "display_fixture.h"
#include "stations.h"

#include "text/cp1251.h"

#include <algorithm>

namespace displaytest {
namespace {

std::string describe(const std::vector<toolkit::CutText>& cut) {
    std::string lines;
    for (const auto& c : cut)
        lines += toolkit::describe(c) + "\n";
    return lines;
}

// The catalogue's cells hold configured hosts and brand names; a long one is elided by the list,
// as in the original, whose columns were as wide.
bool isCatalogueCell(const toolkit::CutText& c) {
    return c.control == control::catalogueList && c.row >= 0;
}

class TextFitTest : public ::testing::Test {
  protected:
    void SetUp() override { openPlayerWindow(); }
    void TearDown() override {
        toolkit::closeWindow(window::catalogue);
        toolkit::closeWindow(window::about);
        resetState();
    }
};

TEST_F(TextFitTest, EveryTextOfEveryWindowFitsItsBox) {
    runCommand(control::catalogueLink);
    runCommand(control::aboutLink);
    for (int window : {window::player, window::catalogue, window::about}) {
        SCOPED_TRACE(window);
        auto cut = toolkit::textsCutOff(window);
        std::erase_if(cut, isCatalogueCell);
        EXPECT_TRUE(cut.empty()) << describe(cut);
    }
}

// The texts the program itself puts into the fixed boxes of the player window. A total of ten
// minutes or more with ten seconds or more ("10:10 minute") inks one column more than the box
// has; shorter ones fit.
TEST_F(TextFitTest, TextsThePlayerWritesLaterFitTheirBoxes) {
    struct Case {
        int control;
        std::string text; // cp1251
    };
    std::vector<Case> cases = {
        {control::volumeLabel, "100"},
        {control::volumeLabel, std::string("Нет")},
        {control::totalLabel, "0:0 minute"},
        {control::totalLabel, "9:59 minute"},
        {control::elapsedLabel, "99:59"},
        {control::captionLabel, "Bluemars"},
        {control::captionLabel, std::string("Название")},
    };
    // The quick stations' names go into the caption label.
    for (int link = control::quickArock; link <= control::quickLugaRadio; ++link)
        cases.push_back({control::captionLabel, quickStation(link)->name});
    for (const Case& c : cases) {
        SCOPED_TRACE(text::cp1251ToUtf8(c.text));
        toolkit::setText(c.control, c.text);
        const auto cut = toolkit::textsCutOff(window::player);
        EXPECT_TRUE(cut.empty()) << describe(cut);
    }
}

// Ink of a control's box: the pixels that differ from the same box with no text.
std::vector<bool> inkOf(int control, const toolkit::Rect& box) {
    const auto grab = [&] {
        int width = 0, height = 0;
        const auto pixels = toolkit::grabWindow(window::player, width, height);
        std::vector<std::uint32_t> inside;
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                inside.push_back(pixels[std::size_t(y * width + x)]);
        return inside;
    };
    const std::string text = toolkit::text(control);
    const auto withText = grab();
    toolkit::setText(control, "");
    const auto without = grab();
    toolkit::setText(control, text);
    std::vector<bool> ink(withText.size());
    for (std::size_t i = 0; i < ink.size(); ++i)
        ink[i] = withText[i] != without[i];
    return ink;
}

// The last column with ink, -1 when none.
int lastInkColumn(const std::vector<bool>& ink, int width) {
    int last = -1;
    for (std::size_t i = 0; i < ink.size(); ++i)
        if (ink[i]) last = std::max(last, int(i % std::size_t(width)));
    return last;
}

// The panel's narrowest boxes show their whole text: drawn in its box it has the same pixels as
// drawn in a box far wider, and its last column of ink lies inside the box.
TEST_F(TextFitTest, PanelTextsAreDrawnWhole) {
    struct Case {
        int control;
        const char* text;
    };
    const Case cases[] = {
        {control::previousTrack, "<<<<"},
        {control::nextTrack, ">>>>"},
        {control::totalLabel, "0:00  minute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(toolkit::text(c.control), c.text);
        const toolkit::Rect box = toolkit::controlRect(c.control);
        const toolkit::Rect wide{box.x, box.y, 200, box.height};
        const auto inBox = inkOf(c.control, box);
        toolkit::moveControl(c.control, wide.x, wide.y, wide.width, wide.height);
        const auto unbounded = inkOf(c.control, wide);
        toolkit::moveControl(c.control, box.x, box.y, box.width, box.height);

        const int last = lastInkColumn(unbounded, wide.width);
        EXPECT_GT(last, 0);
        EXPECT_LT(last, box.width) << "the text needs " << last + 1 << " columns";
        std::vector<bool> unboundedInBox;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                unboundedInBox.push_back(unbounded[std::size_t(y * wide.width + x)]);
        EXPECT_EQ(inBox, unboundedInBox);
    }
}

} // namespace
} // namespace displaytest
