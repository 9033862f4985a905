#pragma once
// The page files in programFolder: the player page the program writes, and the three display
// pages that come with it with the script they share.
#include <array>
#include <string>

namespace webplayer {

std::string playerPageName();                  // "фаил.htm"
std::string idlePageName();                    // "фон_11.htm"
std::string indicatorPageName();               // "индикатор_2.htm"
std::string alternatePageName();               // "новый.htm"
std::string displayScriptName();               // "display.js", beside the pages that load it
std::array<std::string, 4> displayFileNames(); // the display pages and their script

} // namespace webplayer
