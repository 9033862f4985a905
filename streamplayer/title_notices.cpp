/*
 * Raises a desktop notice for a new title through the notifier kept in the shared state. That
 * pointer is empty until startTitleNotices fills it, and titles heard earlier are dropped. The
 * on/off choice is looked up when a title arrives, so a change applies from the next one.
 */
#include "title_notices.h"

#include "controls.h"
#include "own_settings.h"
#include "state.h"
#include "station_icon.h"

#include "toolkit/toolkit.h"

namespace streamplayer {
namespace {

constexpr auto noticesKey = "notifications";
constexpr int ownWindows[] = {window::player,     window::catalogue, window::searchResults,
                              window::myStations, window::history,   window::about};

// The listener is looking at the player: the title is in front of them already.
bool playerInFront() {
    for (const int window : ownWindows)
        if (toolkit::isWindowActive(window)) return true;
    return false;
}

} // namespace

bool titleNoticesOn() {
    return ownFlag(noticesKey, true);
}

void setTitleNoticesOn(bool on) {
    setOwnFlag(noticesKey, on);
}

void startTitleNotices() {
    state().notifier = std::make_unique<desktop::Notifier>("streamplayer", "Velunara");
}

void noticeTitle(const std::string& station, const std::string& title) {
    auto& notifier = state().notifier;
    // The null test has to precede onBus(); the windows are asked last, once nothing else rules
    // the notice out.
    if (!notifier || !notifier->onBus() || title.empty() || !titleNoticesOn() || playerInFront())
        return;
    notifier->show({title, station, stationIconFile()});
}

} // namespace streamplayer
