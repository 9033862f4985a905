#include "pages.h"

#include "text/cp1251.h"

namespace webplayer {

std::string playerPageName() {
    return text::cp("фаил.htm");
}
std::string idlePageName() {
    return text::cp("фон_11.htm");
}
std::string indicatorPageName() {
    return text::cp("индикатор_2.htm");
}
std::string alternatePageName() {
    return text::cp("новый.htm");
}
std::array<std::string, 3> displayPageNames() {
    return {idlePageName(), indicatorPageName(), alternatePageName()};
}

} // namespace webplayer
