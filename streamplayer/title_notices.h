#pragma once
// A notice on the desktop for each new title heard while the listener is in another program:
// the title, the station, the station's icon where the directory gave one. One notice at a time,
// each replacing the last. The context menu's "Уведомления" turns them off (on by default, kept
// in streamplayer.conf).
#include <string>

namespace streamplayer {

bool titleNoticesOn();
void setTitleNoticesOn(bool on);
// On the desktop from now on (the window's first paint); nothing without a session bus.
void startTitleNotices();
// A new title was heard from `station`: a notice, unless the notices are off or one of the
// player's windows is in front.
void noticeTitle(const std::string& station, const std::string& title);

} // namespace streamplayer
