#pragma once
// The window toolkit both programs are written against: numbered windows, controls, images
// and fonts, the event wait, dialogs and message boxes. Text at this interface is UTF-8.
//
// Every function may be called from any thread. A call from a thread other than the UI thread
// (the one that called initialise) is carried out on the UI thread, and the caller waits until
// it is done; the UI thread serves such calls while it waits for events. Drawing on an image
// (beginDrawing .. endDrawing) runs on the calling thread itself, on that image's pixels.
#include "toolkit/packed_texts.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolkit {

using Text = std::string; // UTF-8

// A colour as one 32-bit word: red in the low byte, then green, then blue.
using Colour = std::uint32_t;
constexpr Colour rgb(int r, int g, int b) {
    return Colour(r & 0xFF) | Colour(g & 0xFF) << 8 | Colour(b & 0xFF) << 16;
}
constexpr int red(Colour c) {
    return int(c & 0xFF);
}
constexpr int green(Colour c) {
    return int(c >> 8 & 0xFF);
}
constexpr int blue(Colour c) {
    return int(c >> 16 & 0xFF);
}

// Creates the application object; must be the first call, on the thread that becomes the UI
// thread. argc/argv are not interpreted as program arguments.
void initialise();
// Releases every window, control, image and font that is left (shutdown).
void releaseAll();

// ---- Windows ------------------------------------------------------------------------------
namespace windowOption {
inline constexpr std::uint32_t centre = 0x1;          // centre on the screen, position ignored
inline constexpr std::uint32_t fixedTitle = 0xCA0000; // title bar, system menu, minimise
inline constexpr std::uint32_t hidden = 0x10000000;   // created hidden
} // namespace windowOption

// Opens window `number` with the given client (inner) size. An open window with that number
// is closed first, with its controls; that raises no close event. Controls created afterwards
// belong to the window opened last.
void openWindow(int number, int x, int y, int clientWidth, int clientHeight, const Text& caption,
                std::uint32_t options);
void showWindow(int number);
// Places window `number` beside window `other` instead of centring it: right of it where the
// work area has room, else left of it, level with its top; else in the work area's top corner
// on the wider side. Always inside the work area. A centred window otherwise opens over another
// centred window of its size. Centred as before when `other` is not open.
void placeBeside(int number, int other);
// Calls `then` once, on the UI thread, after window `number` has first been painted on the
// screen (soon, when it has been already); not at all when the window closes before, or when
// no window has that number. For work that must not hold up the window's first appearance.
void afterFirstPaint(int window, std::function<void()> then);
// Takes a shown or minimised window off the screen and out of the taskbar (into a tray icon);
// it stays open with its controls, and showWindow or restoreWindow brings it back.
void hideWindow(int number);
// Brings a hidden or minimised window back in its normal state, raised above the others and
// given the input focus, as a click on its taskbar button would.
void restoreWindow(int number);
// Whether the window has the input focus (the listener is looking at it); false when it is
// hidden, minimised or not open.
bool isWindowActive(int number);
// Whether the window is minimised (iconified); false when it is hidden or not open.
bool isWindowMinimised(int number);
void closeWindow(int number);  // closes it with its controls; unknown numbers are ignored
void requestClose(int window); // as the title bar's close button
bool isWindowOpen(int number);
bool isWindowVisible(int number);
// Client height changes; client width and position stay, except that a window whose frame
// would then run past the foot of the work area moves up just enough (never above its top).
void setClientHeight(int window, int height);
int clientWidth(int window);
int clientHeight(int window);
// Tiled picture background from image `image`, repainted at once. False when it cannot be made.
bool setWindowBackgroundImage(int window, int image);
void setWindowBackgroundColour(int window, Colour colour);
// A box in pixels: on the screen, or in a window's client area.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// ---- Controls (numbers unique across windows; a used number releases the old control) -----
enum class Align { left, centre };
void createLabel(int number, int x, int y, int width, int height, const Text& text,
                 Align align = Align::left);
void createHyperlink(int number, int x, int y, int width, int height, const Text& text,
                     Colour hover);
// Takes the image's size; shows a copy of its pixels as they are now.
void createImageControl(int number, int x, int y, int image);
void setControlImage(int control, int image);

namespace entryOption {
inline constexpr std::uint32_t noBorder = 0;
inline constexpr std::uint32_t thinBorder = 0x820000;
inline constexpr std::uint32_t editor = 0x220044; // several lines, follows the text down, v-scroll
inline constexpr std::uint32_t enterClicks = 0x1000; // a one-line entry: Enter raises type 0
} // namespace entryOption
// Text entries and the editor raise type 768 when the user changes their text; an entry made
// with enterClicks raises type 0 when the user presses Enter in it, as a click on a button.
void createTextEntry(int number, int x, int y, int width, int height, const Text& text,
                     std::uint32_t options = entryOption::noBorder);
void createEditor(int number, int x, int y, int width, int height,
                  std::uint32_t options = entryOption::editor);

// Raises type 0 when the user changes the selection (mouse or keyboard) and when the left button
// is released over an entry (one event for a click), 2 on a double click, 14002 when a drag
// starts. A right click selects nothing.
void createList(int number, int x, int y, int width, int height);
void listClear(int control); // also a column list's rows (its columns stay)
void listAdd(int control, const Text& entry);
// The same for each entry in turn, in one step: what a list of thousands wants.
void listAddAll(int control, const std::vector<Text>& entries);
// The same for texts packed end to end, which the list takes over as they are.
void listAddAll(int control, toolkit::PackedTexts entries);
int listCount(int control);
int listSelection(int control); // -1 when nothing is selected
// Selects an entry without raising an event. An index the list does not hold clears the
// selection.
void listSelect(int control, int index);
Text listSelectedText(int control);    // "" when nothing is selected
Text listText(int control, int index); // "" when the list holds no such entry

// Raises 768 when the user changes the selection (also when a click leaves no row selected),
// then 0 for the left click or 1 for the right click, 2 / 3 on left / right double click, 14002
// when a drag starts.
// A right click on a row selects it and raises, in this order: 768 (when the selection changed),
// 1, then the window's menu event, so that the program's menu for the row finds it selected.
void createColumnList(int number, int x, int y, int width, int height, std::uint32_t options);
void addColumn(int control, const Text& title, int width);
void addRow(int control, const Text& cellsSeparatedByLineFeed);
int selectedRow(int control); // -1 when none
// Row -1 gives the column's title; cells that do not exist give "".
Text cellText(int control, int row, int column);
int rowCount(int control);

// Raises type 0 when the user clicks it.
void createCheckBox(int number, int x, int y, int width, int height, const Text& text);
void setChecked(int control, bool checked);
bool isChecked(int control);

void setText(int control, const Text& text);
Text text(int control);
void setTextColour(int control, Colour colour);
void setBackgroundColour(int control, Colour colour);
// The colouring layer: text colour (nullopt = the system's default text colour) and background
// (nullopt = transparent, the window's skin shows through).
void colourControl(int control, std::optional<Colour> textColour, std::optional<Colour> background);
void moveControl(int control, int x, int y, int width, int height);
Rect controlRect(int control); // client position and size
bool controlExists(int control);

// ---- Fonts ----------------------------------------------------------------------------------
namespace fontFlag {
inline constexpr std::uint32_t bold = 1, italic = 2, underline = 4, strikeOut = 8;
inline constexpr std::uint32_t bestQuality = 16;
} // namespace fontFlag
void createFont(int number, const Text& face, int points, std::uint32_t flags);
void setControlFont(int control, int font);

// ---- Images ---------------------------------------------------------------------------------
void createImage(int number, int width, int height); // filled black
bool decodeImage(int number, std::span<const std::uint8_t> pngOrJpeg);
// Starts decoding on a worker thread, even before initialise; decodeImage of the same number and
// the same bytes (which must stay) then takes those pixels, waiting for them if need be.
void decodeImageAhead(int number, std::span<const std::uint8_t> pngOrJpeg);
int imageWidth(int image);
int imageHeight(int image);

namespace drawMode {
inline constexpr std::uint32_t transparentText = 1, invert = 2, outline = 4;
} // namespace drawMode
// Drawing on an image; between begin and end only the calling thread draws on it.
// Drawing starts with front colour black and mode 0.
void beginDrawing(int image);
void endDrawing(int image);
void fillBox(int image, int x, int y, int width, int height, Colour colour);
void drawLine(int image, int x1, int y1, int x2, int y2, Colour colour); // both ends included
// Outline (mode 4) or filled rounded rectangle from (x1,y1) to (x2,y2), the end excluded.
void roundRect(int image, int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
void setDrawingMode(int image, std::uint32_t mode);
void setFrontColour(int image, Colour colour);

// ---- Events ---------------------------------------------------------------------------------
namespace eventKind {
inline constexpr int none = 0, control = 13100, close = 16;
// A key press in a window: its window, the control that has the focus (-1: none of the
// program's), and as type the key's printable ASCII code, letters as capitals (' ', '+', '-').
// Only keys without Ctrl, Alt or Meta, and none that an entry or an editor takes as typing.
// Keys that print nothing come as a keyCode below.
inline constexpr int key = 256;
// The wheel turned over a window: its window, the control under the pointer (-1: none of the
// program's), and as type the signed number of notches, one step per notch, positive away from
// the user. Not over a list or an editor, which scroll with it.
inline constexpr int wheel = 522;
// The listener asked for a context menu over a window: the right mouse button (the control under
// the pointer, -1 for none of the program's) or the Menu key (the control that has the focus).
// Type 0. Not over a text entry or an editor, which keep their own menu of editing commands.
inline constexpr int menu = 123;
// A window was minimised, by its title bar's button, the window manager or the program: its
// window. Raised once each time it goes from shown to minimised.
inline constexpr int minimised = 124;
} // namespace eventKind
namespace keyCode {
// Key events for keys that print nothing: the Delete key (not in an entry or an editor).
inline constexpr int del = 127;
} // namespace keyCode
namespace eventType {
inline constexpr int click = 0, rightClick = 1, doubleClick = 2, rightDoubleClick = 3;
inline constexpr int selectionChange = 768, dragStart = 14002;
} // namespace eventType
struct Event {
    int kind = eventKind::none;
    int window = -1;
    int control = -1;
    int type = 0;
};
// Waits at most timeoutMs (-1: no limit) for an event. Queued events come first.
Event waitEvent(int timeoutMs);
// Waits without a time limit for an event, like waitEvent(-1), but returns kind 0, as a wait that
// ran out, as soon as another thread has called in: a cross-thread call carried out meanwhile or
// wakeWait(). For a loop that turns only when something may have changed. Off the UI thread it
// returns kind 0 after 10 ms.
Event waitForWork();
// Ends the current or the next waitForWork with kind 0. Any thread, at any time; a wake-up is
// never lost, and several before one wait end that one wait.
void wakeWait();
// The UI thread's one alarm: wakeWait() once timeoutMs have passed, for a loop that sleeps in
// waitForWork until a time (a timer of the program's). A later call sets it anew; a negative
// time takes it off. Nothing off the UI thread.
void wakeWaitAfter(int timeoutMs);
// Handles paint and cross-thread calls but no user input, for about timeoutMs; for waiting on
// slow work without freezing the window.
void serveWithoutInput(int timeoutMs);
// Runs work on a worker thread and serves paint and cross-thread calls (no user input) until it
// is done; returns its result.
template <class F> auto runWhileServing(F&& work) -> decltype(work());

// Carries out work on the UI thread as one call and waits for it; the toolkit calls inside
// run there directly. For a thread that changes many controls at once: one hand-over instead
// of one per change. False (work not run) once the toolkit has been released.
bool runTogether(const std::function<void()>& work);

// Runs work on this thread as one frame of pictures: what it gives image controls is shown
// together at its end, straight on the screen where the window allows, otherwise by the UI thread
// in one hand-over. Other toolkit calls inside are handed over one by one. On the UI thread it
// runs work there. False when the pictures could not be shown because the toolkit has been
// released.
bool runFrame(const std::function<void()>& work);

// ---- Menus and the clipboard ----------------------------------------------------------------
struct MenuItem {
    Text text; // "" for a separator line
    bool enabled = true;
    std::optional<bool> checked; // a check item when set, showing the mark when true
};
// Shows a context menu over window `window` where the last menu event of that window was asked
// for (at the pointer; for the Menu key by the control that has the focus; else the window's
// top-left corner) and waits until the listener chooses an item or dismisses the menu. Paint and
// cross-thread calls are served meanwhile. Returns the index of the item chosen (separators and
// disabled items cannot be), -1 when none was.
int popupMenu(int window, const std::vector<MenuItem>& items);
// Puts the text on the desktop's clipboard (and its selection, where the desktop has one).
void setClipboardText(const Text& text);
Text clipboardText();

// ---- Dialogs --------------------------------------------------------------------------------
// Open-file dialog; filter is "label|pattern". Returns the full path or "" when cancelled.
Text openFileDialog(const Text& title, const Text& preset, const Text& filter);
enum class MessageIcon { none, stop, question };
void messageBox(const Text& title, const Text& text, MessageIcon icon);
// A message box with the buttons Yes and No; true when the user answers Yes. Closing it any
// other way answers No.
bool askYesNo(const Text& title, const Text& text, MessageIcon icon);

} // namespace toolkit

#include "toolkit_serving.h"
