// The web player window after start-up: panel picture, controls, views, closing.
#include "controls.h"
#include "folder.h"
#include "shutdown.h"
#include "state.h"
#include "stations.h"
#include "support.h"
#include "text/cp1251.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

namespace webplayer {
namespace {

using toolkit::Colour;
using toolkit::rgb;
using WindowTest = testing::ProgramTest;

// Equal to style::frameGrey in window_style.h but written out, so changing one does not change the
// other.
constexpr Colour grey = rgb(108, 108, 108);
constexpr Colour black = rgb(0, 0, 0);

bool inCorner(int x, int y) {
    const bool left = x<3, right = x> 316, top = y<3, bottom = y> 116;
    return (left || right) && (top || bottom);
}

TEST_F(WindowTest, PanelHasItsFrameAndItsLineAndNothingElse) {
    ASSERT_EQ(toolkit::imageWidth(image::panel), 320);
    ASSERT_EQ(toolkit::imageHeight(image::panel), 120);
    // The line covers x 15..302 inclusive, so its two end pixels are grey and the pixels just
    // beyond them, 14 and 303, are black.
    EXPECT_EQ(toolkit::imagePixel(image::panel, 15, 112), grey);
    EXPECT_EQ(toolkit::imagePixel(image::panel, 302, 112), grey);
    EXPECT_EQ(toolkit::imagePixel(image::panel, 14, 112), black);
    EXPECT_EQ(toolkit::imagePixel(image::panel, 303, 112), black);
    // The middle of each edge. Only the first element names std::pair; the others take their type
    // from it.
    for (const auto& [x, y] : {std::pair{160, 0}, {0, 60}, {319, 60}, {160, 119}})
        EXPECT_EQ(toolkit::imagePixel(image::panel, x, y), grey) << x << "," << y;

    // Counts each differing pixel, though only the first five are reported one by one.
    int wrong = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (inCorner(x, y)) continue; // the rounding decides these
            const bool edge = x == 0 || x == 319 || y == 0 || y == 119;
            const bool line = y == 112 && x >= 15 && x <= 302;
            // The outermost pixels and the line are grey, and the rest of the panel has to be pure
            // black, with no smoothing tolerance.
            const Colour want = edge || line ? grey : black;
            // The order matters: wrong rises only when the colour differs, and it goes on rising
            // past 5, so a wholly wrong picture gives five messages and a true total instead of
            // thousands of lines.
            if (toolkit::imagePixel(image::panel, x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
    // The loop skipped the corners, so this shows that the outline does not reach the outermost
    // corner pixel. Two opposite corners stand for the four.
    EXPECT_EQ(toolkit::imagePixel(image::panel, 0, 0), black);
    EXPECT_EQ(toolkit::imagePixel(image::panel, 319, 119), black);
}

TEST_F(WindowTest, WindowIsShownWithItsCaptionSizeAndSkin) {
    EXPECT_TRUE(toolkit::isWindowOpen(window::player));
    EXPECT_TRUE(toolkit::isWindowVisible(window::player));
    EXPECT_EQ(toolkit::clientWidth(window::player), 360);
    EXPECT_EQ(toolkit::clientHeight(window::player), 400);
    EXPECT_FALSE(toolkit::isWindowOpen(window::list));
    EXPECT_EQ(toolkit::imageWidth(image::windowSkin), 360);
    EXPECT_EQ(toolkit::imageHeight(image::windowSkin), 400);
    // The list skin can be measured although the list window is closed: the picture does not
    // depend on its window.
    EXPECT_EQ(toolkit::imageWidth(image::listSkin), 450);
    EXPECT_EQ(toolkit::imageHeight(image::listSkin), 560);
    // Where no control stands, the window shows its skin.
    for (const auto& [x, y] : {std::pair{5, 5}, {350, 390}, {300, 330}})
        EXPECT_EQ(toolkit::grabPixel(window::player, x, y),
                  toolkit::imagePixel(image::windowSkin, x, y))
            << x << "," << y;
}

TEST_F(WindowTest, EveryControlAtItsPlaceWithItsText) {
    struct Expected {
        int number;
        toolkit::Rect rect;
        const char* text; // nullptr: not a text control
    };
    // Each rectangle is x, y, width, height in the player window. The views 332 and 333 lie over
    // the panel picture 902: the panel starts at y 20, so its line at 112 is at window y 132, and
    // view 333, covering y 108..128, ends above it.
    const Expected table[] = {
        {902, {20, 20, 320, 120}, nullptr},    {48, {25, 340, 55, 15}, "Загрузить"},
        {31, {25, 160, 80, 15}, "LaveRadio"},  {32, {25, 180, 80, 15}, "Evropa Plus"},
        {33, {25, 200, 80, 15}, "Наше Радио"}, {34, {25, 220, 80, 15}, "Ретро FM"},
        {35, {25, 240, 80, 15}, "MAXIMUM"},    {36, {25, 260, 80, 15}, "KISS FM"},
        {37, {25, 280, 80, 15}, "A-ROCK"},     {38, {25, 300, 80, 15}, "Маяк"},
        {39, {155, 160, 70, 15}, "ShamRock"},  {40, {155, 180, 70, 15}, "Luga Radio"},
        {41, {155, 200, 70, 15}, "MixFm"},     {42, {155, 220, 70, 15}, "Авторадио"},
        {43, {155, 240, 70, 15}, "Маккирус"},  {44, {155, 260, 70, 15}, "Новое Радио"},
        {45, {155, 280, 70, 15}, "Перец FM"},  {46, {155, 300, 60, 15}, "Радио 13"},
        {47, {152, 340, 50, 15}, "Стоп"},      {49, {220, 340, 50, 15}, "Плейлист"},
        {332, {24, 23, 312, 80}, nullptr},     {333, {35, 108, 282, 21}, nullptr},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.number);
        // ASSERT leaves the whole test at the first missing control, since its rectangle could not
        // be compared; the EXPECTs below let the remaining controls be checked.
        ASSERT_TRUE(toolkit::controlExists(e.number));
        const toolkit::Rect r = toolkit::controlRect(e.number);
        EXPECT_EQ(r.x, e.rect.x);
        EXPECT_EQ(r.y, e.rect.y);
        EXPECT_EQ(r.width, e.rect.width);
        EXPECT_EQ(r.height, e.rect.height);
        if (e.text) {
            EXPECT_EQ(toolkit::text(e.number), std::string(e.text));
        }
    }
    // The entry is checked apart from the table, by its named constant; its text has a test of its
    // own.
    const toolkit::Rect entry = toolkit::controlRect(control::addressEntry);
    EXPECT_EQ(entry.x, 18);
    EXPECT_EQ(entry.y, 368);
    EXPECT_EQ(entry.width, 325);
    EXPECT_EQ(entry.height, 15);
}

TEST_F(WindowTest, AddressEntryStartsWithTheDefaultText) {
    const std::string entry = toolkit::text(control::addressEntry);
    // The ten leading spaces and the closing quote are part of the text, and the next two checks
    // pin them separately, so trimming either end fails here.
    EXPECT_EQ(entry, "          http://127.0.0.1:8000/live\"");
    EXPECT_EQ(entry.find_first_not_of(' '), 10u);
    EXPECT_EQ(entry.back(), '"');
}

TEST_F(WindowTest, ViewsShowTheIdlePageAndThePlayerPageOfTheProgramFolder) {
    // Folder and file name are joined with nothing between them, so any separator has to come from
    // programFolder().
    EXPECT_EQ(webview::currentAddress(control::indicatorView),
              "file://localhost/" + programFolder() + std::string("фон_11.htm"));
    // The view holds this address although the page has not been written yet, as the last check of
    // this test shows.
    EXPECT_EQ(webview::currentAddress(control::playerView),
              "file://localhost/" + programFolder() + std::string("фаил.htm"));
    EXPECT_EQ(state().programFolder, programFolder());
    // Start-up leaves the player page alone.
    EXPECT_FALSE(testing::fileExists(programFolder() + "фаил.htm"));
}

struct Inked {
    int dark = 0;      // pixels of black text
    int nearHover = 0; // pixels close to the hover colour
};

// What the control's rectangle shows; text is drawn smoothed, so colours are taken near.
Inked inked(int control, Colour hover) {
    // Both are filled in by grabWindow; width is then also the row length when indexing pixels.
    int width = 0, height = 0;
    const auto pixels = toolkit::grabWindow(window::player, width, height);
    const toolkit::Rect r = toolkit::controlRect(control);
    // Within 24 either way: 104..152 counts as near 128, and 231..255 as near 255. Neither range
    // reaches the dark limit of 48, so a pixel is never counted as both.
    const auto close = [](int a, int b) { return a - b <= 24 && b - a <= 24; };
    Inked result;
    // The loops stop at the window's right and bottom edges, so a control reaching past them is
    // not read out of bounds. The left and top are not checked: the rectangle must not start at a
    // negative position.
    for (int y = r.y; y < r.y + r.height && y < height; ++y) {
        for (int x = r.x; x < r.x + r.width && x < width; ++x) {
            // Pixels lie row by row, with red in bits 16..23, green in 8..15 and blue in 0..7; the
            // top byte is ignored.
            const std::uint32_t argb = pixels[std::size_t(y * width + x)];
            const int red = int(argb >> 16 & 0xFF), green = int(argb >> 8 & 0xFF),
                      blue = int(argb & 0xFF);
            if (red <= 48 && green <= 48 && blue <= 48) ++result.dark;
            if (close(red, toolkit::red(hover)) && close(green, toolkit::green(hover)) &&
                close(blue, toolkit::blue(hover)))
                ++result.nearHover;
        }
    }
    return result;
}

TEST_F(WindowTest, LinksAreBlackAtRestAndTakeTheirHoverColour) {
    const Colour lightGrey = rgb(128, 128, 128), white = rgb(255, 255, 255);
    for (int link = 31; link <= 49; ++link) {
        SCOPED_TRACE(link);
        // Six links, 31..33 and 39..41, turn light grey; the other thirteen turn white.
        const bool greyHover = link <= 33 || (link >= 39 && link <= 41);
        const Colour hover = greyHover ? lightGrey : white;
        // Measured with the hover colour before hovering, as a baseline: smoothed text or the skin
        // may already hold some pixels near it.
        const Inked rest = inked(link, hover);
        EXPECT_GT(rest.dark, 10);
        toolkit::hoverControl(link, true);
        testing::serve(40);
        const Inked hovered = inked(link, hover);
        // Zero means that the whole text changed colour, and that the skin under the link has no
        // dark pixels of its own.
        EXPECT_EQ(hovered.dark, 0);
        EXPECT_GT(hovered.nearHover, rest.nearHover + 5);
        toolkit::hoverControl(link, false);
        testing::serve(40);
        // An exact match, not a near one: after the hover the link has to be drawn just as before.
        EXPECT_EQ(inked(link, hover).dark, rest.dark);
    }
}

TEST_F(WindowTest, ControlsWithoutACommandChangeNothing) {
    const std::string entry = toolkit::text(control::addressEntry);
    // 30 and 50 lie just outside the links' 31..49, while 332, 333 and 902 are existing controls
    // that are not links.
    for (const int number : {444, 62, 332, 333, 902, 0, 50, 30}) {
        EXPECT_EQ(runCommand(number), Next::carryOn);
        // The same number again as a control event, so the path through handleEvent is covered as
        // well as the direct call.
        EXPECT_EQ(handleEvent({toolkit::eventKind::control, 0, number, 0}), Next::carryOn);
    }
    EXPECT_FALSE(testing::fileExists(programFolder() + "фаил.htm"));
    EXPECT_EQ(toolkit::text(control::addressEntry), entry);
    EXPECT_TRUE(toolkit::isWindowOpen(window::player));
}

TEST_F(WindowTest, ClosingTheListWindowKeepsTheProgramClosingThePlayerWindowEndsIt) {
    testing::writeFile(listFile(), "one\r\n");
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    ASSERT_TRUE(toolkit::isWindowOpen(window::list));

    EXPECT_EQ(handleEvent({toolkit::eventKind::close, window::list, -1, 0}), Next::carryOn);
    EXPECT_FALSE(toolkit::isWindowOpen(window::list));
    EXPECT_TRUE(toolkit::isWindowOpen(window::player));

    // Opened again so that the player window closes while the list window is still open.
    ASSERT_EQ(click(control::playlist), Next::carryOn);
    EXPECT_EQ(handleEvent({toolkit::eventKind::close, window::player, -1, 0}), Next::end);
    EXPECT_FALSE(toolkit::isWindowOpen(window::player));
    // handleEvent has closed only what is checked above; the list window is expected to be gone
    // once releasePlayer has run.
    releasePlayer();
    EXPECT_FALSE(toolkit::isWindowOpen(window::list));
}

TEST_F(WindowTest, TheCloseButtonAsksToClose) {
    toolkit::requestClose(window::player);
    toolkit::Event event;
    // Other events may arrive first and are dropped. The limit of 100 waits makes a missing close
    // event fail the check below instead of hanging the test.
    for (int tries = 0; tries < 100 && event.kind != toolkit::eventKind::close; ++tries)
        event = toolkit::waitEvent(20);
    EXPECT_EQ(event.kind, toolkit::eventKind::close);
    EXPECT_EQ(event.window, window::player);
    EXPECT_TRUE(toolkit::isWindowOpen(window::player)); // until the program closes it
    EXPECT_EQ(handleEvent(event), Next::end);
    EXPECT_FALSE(toolkit::isWindowOpen(window::player));
}

} // namespace
} // namespace webplayer
