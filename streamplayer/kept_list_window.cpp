/*
 * Builds a list window from the description it is given: header picture, column list, status line.
 * The caller supplies the control numbers and columns and fills the rows afterwards.
 */
#include "kept_list_window.h"

#include "catalogue_style.h"
#include "controls.h"

#include "skin/skin_data.h"
#include "toolkit/toolkit.h"

namespace streamplayer {

using namespace catalogueStyle;

void openKeptListWindow(const KeptListWindow& look) {
    // Decoded first, as the header control below is made from this image.
    toolkit::decodeImage(image::catalogueHeader, skin::catalogueHeaderJpeg());
    // Hidden until the last call, so the window is already placed and complete when it appears.
    toolkit::openWindow(look.window, 0, 0, windowWidth, windowHeight, look.caption,
                        windowOptions | toolkit::windowOption::hidden);
    toolkit::placeBeside(look.window, window::player);
    toolkit::setWindowBackgroundColour(look.window, background);
    toolkit::createImageControl(look.header, 0, 0, image::catalogueHeader);
    toolkit::createColumnList(look.list, listX, listY, listWidth, listHeight, listOptions);
    for (const KeptColumn& column : look.columns)
        toolkit::addColumn(look.list, column.title, column.width);
    toolkit::createLabel(look.status, listX, bandY, listWidth, bandHeight, "");
    toolkit::colourControl(look.status, bandText, background);
    toolkit::showWindow(look.window);
}

} // namespace streamplayer
