/*
 * Opens a window and then records its number, so state().lastOpenedWindow names the one opened
 * last through here.
 */
#include "program_windows.h"

#include "state.h"

#include "toolkit/toolkit.h"

namespace webplayer {

void openProgramWindow(int number, int x, int y, int clientWidth, int clientHeight,
                       const std::string& caption, std::uint32_t options) {
    toolkit::openWindow(number, x, y, clientWidth, clientHeight, caption, options);
    state().lastOpenedWindow = number;
}

} // namespace webplayer
