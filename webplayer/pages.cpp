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
std::array<std::string, 3> displayPageNames() {
    return {idlePageName(), indicatorPageName(), alternatePageName()};
}

} // namespace webplayer
