#include "list_look.h"

#include "controls.h"
#include "program_windows.h"
#include "state.h"

#include "toolkit/toolkit.h"

namespace webplayer {
namespace {

using toolkit::rgb;

constexpr std::uint32_t windowOptions =
    toolkit::windowOption::centre | toolkit::windowOption::fixedTitle; // as the list window
constexpr int listX = 25, listY = 108, listWidth = 398, listHeight = 381;
// Whole-row selection, grid lines, selection kept visible without the focus.
constexpr std::uint32_t listOptions = 0x40010008;
constexpr toolkit::Colour textColour = rgb(108, 108, 108), background = rgb(17, 17, 17);
// The note stands on the list, below its column titles.
constexpr int noteX = listX + 8, noteY = listY + 30, noteWidth = listWidth - 16, noteHeight = 15;

void openListWindow(const ListLook& look) {
    openProgramWindow(look.window, 100, 100, 450, 560, look.caption, windowOptions);
    toolkit::setWindowBackgroundImage(look.window, image::listSkin);
}

} // namespace

void showListRows(const ListLook& look, const std::vector<std::string>& rows,
                  const std::string& note) {
    // The toolkit has no way to empty a list with columns: it is made anew, which it can only
    // be on the window opened last. Another window opened since, the window opens again.
    if (!toolkit::isWindowOpen(look.window) || state().lastOpenedWindow != look.window)
        openListWindow(look);
    toolkit::createColumnList(look.list, listX, listY, listWidth, listHeight, listOptions);
    toolkit::colourControl(look.list, textColour, background);
    for (const ListColumn& column : look.columns)
        toolkit::addColumn(look.list, column.title, column.width);
    if (note.empty()) {
        for (const std::string& row : rows)
            toolkit::addRow(look.list, row);
        toolkit::createLabel(look.note, 0, 0, 0, 0, ""); // never shows
        return;
    }
    toolkit::createLabel(look.note, noteX, noteY, noteWidth, noteHeight, note);
    toolkit::colourControl(look.note, textColour, background);
}

} // namespace webplayer
