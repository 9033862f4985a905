#include "title_notices.h"

#include "controls.h"
#include "settings_file.h"
#include "state.h"

#include "toolkit/toolkit.h"

namespace webplayer {
namespace {

constexpr int ownWindows[] = {window::player, window::list, window::myStations, window::history};

// The listener is looking at the player: the title is in front of them already.
bool playerInFront() {
    for (const int window : ownWindows)
        if (toolkit::isWindowActive(window)) return true;
    return false;
}

} // namespace

bool titleNoticesOn() {
    return readSettings().flag(settingKey::notifications, true);
}

void setTitleNoticesOn(bool on) {
    store::ProgramSettings settings = readSettings();
    settings.setFlag(settingKey::notifications, on);
    if (!settings.file().empty()) settings.save(); // silent, as the volume is
}

void startTitleNotices() {
    state().notifier = std::make_unique<desktop::Notifier>("webplayer", "FM radio");
}

void noticeTitle(const std::string& station, const std::string& title) {
    auto& s = state();
    // The stand-in tells of a title again after a reconnect: one notice per title.
    const NamedStation notice{station, title};
    if (!s.notifier || !s.notifier->onBus() || title.empty() || notice == s.lastNotice) return;
    s.lastNotice = notice;
    if (playerInFront() || !titleNoticesOn()) return;
    s.notifier->show({title, station, ""});
}

} // namespace webplayer
