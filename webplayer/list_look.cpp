#include "list_look.h"

#include "controls.h"

#include "toolkit/toolkit.h"
#include "window_style.h"

namespace webplayer {
namespace {

using namespace style;

// Whole-row selection, grid lines, selection kept visible without the focus.
constexpr std::uint32_t listOptions = 0x40010008;
// The note stands on the list, below its column titles.
constexpr int noteX = listX + 8, noteY = listY + 30, noteWidth = listWidth - 16, noteHeight = 15;

// The window with its list and its note, which stands hidden until there is one to show.
void openListWindow(const ListLook& look) {
    toolkit::openWindow(look.window, listWindowX, listWindowY, listWindowWidth, listWindowHeight,
                        look.caption, listWindowOptions);
    toolkit::setWindowBackgroundImage(look.window, image::listSkin);
    toolkit::createColumnList(look.list, listX, listY, listWidth, listHeight, listOptions);
    toolkit::colourControl(look.list, frameGrey, listBackground);
    for (const ListColumn& column : look.columns)
        toolkit::addColumn(look.list, column.title, column.width);
    toolkit::createLabel(look.note, 0, 0, 0, 0, "");
    toolkit::colourControl(look.note, frameGrey, listBackground);
}

} // namespace

void showListRows(const ListLook& look, const std::vector<std::string>& rows,
                  const std::string& note) {
    // Refilled in place: an open window keeps its place, its focus and what is in front.
    if (!toolkit::isWindowOpen(look.window)) openListWindow(look);
    toolkit::listClear(look.list);
    toolkit::setText(look.note, note);
    if (!note.empty()) {
        toolkit::moveControl(look.note, noteX, noteY, noteWidth, noteHeight);
        return;
    }
    toolkit::moveControl(look.note, 0, 0, 0, 0); // never shows
    for (const std::string& row : rows)
        toolkit::addRow(look.list, row);
}

} // namespace webplayer
