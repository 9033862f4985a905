#include "pages.h"

#include "text/cp1251.h"

namespace webplayer {

std::string playerPageName() {
    return "фаил.htm";
}
std::string idlePageName() {
    return "фон_11.htm";
}
std::string indicatorPageName() {
    return "индикатор_2.htm";
}
std::string alternatePageName() {
    return "новый.htm";
}
std::string displayScriptName() {
    return "display.js";
}
std::array<std::string, 4> displayFileNames() {
    return {idlePageName(), indicatorPageName(), alternatePageName(), displayScriptName()};
}

} // namespace webplayer
