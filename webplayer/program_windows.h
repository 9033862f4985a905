#pragma once
// The program's windows are opened through here, so that it knows which one the toolkit puts new
// controls on.
#include <cstdint>
#include <string>

namespace webplayer {

// toolkit::openWindow, recorded in state().lastOpenedWindow.
void openProgramWindow(int number, int x, int y, int clientWidth, int clientHeight,
                       const std::string& caption, std::uint32_t options);

} // namespace webplayer
