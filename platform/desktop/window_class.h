#pragma once
#include <string>

namespace desktop {

// From now on every top-level window gets `name` as both parts of its X11 window class (Qt
// gives the first part from the process's argument list, which is not ours to choose). Other
// window systems take the application name instead.
void nameWindowsClass(const std::string& name);

} // namespace desktop
