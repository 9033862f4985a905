/*
 * Picks the picture for what plays: the station's kept icon when there is one, else the program's
 * icon file, which is looked up once and then remembered in the state.
 */
#include "station_icon.h"

#include "state.h"

#include "desktop/identity.h"
#include "directory/favicons.h"
#include "toolkit/toolkit.h"

namespace streamplayer {
namespace {

directory::Favicons& favicons() {
    auto& s = state();
    if (!s.favicons)
        s.favicons = std::make_unique<directory::Favicons>(directory::faviconFolder(),
                                                           std::string("Velunara/") + RADIO_VERSION,
                                                           &toolkit::wakeWait);
    return *s.favicons;
}

} // namespace

std::string stationIconFile() {
    const auto& s = state();
    const auto& station = s.networkStation;
    // The handles are compared because the station's entry can outlive its stream; its icon must
    // not appear for whatever plays next.
    if (station.favicon.empty() || station.stream == 0 || station.stream != s.currentStream.load())
        return {};
    return favicons().fileFor(station.favicon);
}

std::string artFile() {
    if (std::string icon = stationIconFile(); !icon.empty()) return icon;
    auto& s = state();
    if (!s.programIconFile) s.programIconFile = desktop::programIconFile("streamplayer");
    return *s.programIconFile;
}

} // namespace streamplayer
