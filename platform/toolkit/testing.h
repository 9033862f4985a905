#pragma once
// What tests and benchmarks drive the toolkit with instead of a person: answers to the dialogs,
// simulated input on the real widgets, and the pixels and texts a window shows. Only test and
// benchmark programs link it (platform_toolkit_testing); the players never do.
#include "dialog_answers.h"
#include "toolkit.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace toolkit {

// A pixel of image `image` as drawn so far (0 outside it or for an unknown image).
Colour imagePixel(int image, int x, int y);

// ---- Dialog answers -------------------------------------------------------------------------
// Tests answer the dialogs instead of a person (dialog_answers.h). Passing an empty function
// restores the real one.
void replaceFileDialog(FileDialogAnswer answer);
void replaceMessageBox(MessageBoxAnswer answer);
void replaceQuestionBox(QuestionAnswer answer);
// Chooses from a context menu instead of a person.
void replaceMenu(MenuAnswer answer);

// ---- Simulated input, grabs -----------------------------------------------------------------
// Simulated user input on a control, through the real widget (mouse and key events).
void clickControl(int control);              // press and release the left button on it
void hoverControl(int control, bool inside); // move the pointer onto / away from it
void clickListEntry(int control, int index, bool doubleClick = false);
// Presses and releases the right button on the control (-1: on the window's own area, at its
// centre), which asks for the context menu there; on a column list at row `row` when given.
void rightClickControl(int window, int control, int row = -1);
// The Menu key in the window, with the focus given to the control first (-1: to none of the
// program's): the request for a context menu that the window system makes of it.
void pressMenuKey(int window, int control);
// A key press on the control (Qt key code; a printable ASCII key types its character).
void pressKey(int control, int qtKey);
// A key press in the window with none of its controls in the way.
void pressWindowKey(int window, int qtKey);
// Minimises the window as its title bar's button does.
void minimiseWindow(int window);
// Turns the wheel over the control (-1: over the window's own area) by `notches` notches.
void turnWheel(int window, int control, int notches);
// Renders the window's client area as the user would see it (0xFFRRGGBB, row after row).
std::vector<std::uint32_t> grabWindow(int window, int& width, int& height);
Colour grabPixel(int window, int x, int y);
// What the screen shows of the window's client area once pending repaints have been made, as
// the window system holds it (not rendered anew).
Colour screenPixel(int window, int x, int y);
// The same for the whole client area (0xFFRRGGBB, row after row).
std::vector<std::uint32_t> grabScreen(int window, int& width, int& height);
bool saveScreenshot(int window, const std::string& pngPath);
// The part of the screen that window `window` is on where windows may go (the screen less the
// desktop's panels); empty for an unknown window.
Rect workArea(int window);
// Where window `window`'s outer frame is on the screen (tests: centring), and its client area;
// empty for an unknown window.
Rect windowFrame(int window);
Rect clientOnScreen(int window);
// The texts of a window's controls that the control's font cannot draw whole inside the room
// their box gives them (tests: nothing is cut off). Each has the room and the pixels the text
// inks, in control coordinates. A label, a link and an entry show one text; a list with
// columns its column titles and cells. Lists and editors, whose texts scroll, and controls with
// an empty box, which never show, are not looked at.
struct CutText {
    int control = -1;
    int row = -1; // the row of a cell, -1 for any other text
    Text text;
    Rect room, inked;
};
std::vector<CutText> textsCutOff(int window);
// One line for a test's message: control, text (UTF-8), pixels inked and room.
std::string describe(const CutText& cut);

} // namespace toolkit
