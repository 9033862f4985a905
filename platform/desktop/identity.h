#pragma once
// How the desktop and the sound server know a program: by its name, which is its file name,
// its launcher entry (<name>.desktop), its window class and its icon's name.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace desktop {

// Before toolkit::initialise, while the process has a single thread: the application name and
// the Wayland app id become `name`, and the sound server is told the icon's name.
void nameProgram(const std::string& name);

// After toolkit::initialise: every window the program opens carries `name` as both parts of
// its X11 window class and `iconPngs` (one PNG per size) as its icon, and the stock dialogs
// speak the desktop's language. Nothing a window draws changes.
void presentProgram(const std::string& name,
                    const std::vector<std::span<const std::uint8_t>>& iconPngs);

} // namespace desktop
