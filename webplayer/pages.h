#pragma once
// The page files in programFolder: the player page the program writes, and the three display
// pages that come with it.
#include <array>
#include <string>

namespace webplayer {

std::string playerPageName();    // "фаил.htm"
std::string idlePageName();      // "фон_11.htm"
std::string indicatorPageName(); // "индикатор_2.htm"
std::string alternatePageName(); // "новый.htm"
std::array<std::string, 3> displayPageNames();

} // namespace webplayer
