#pragma once
// A notice on the desktop for each new title the player view announces while the listener is in
// another program: the title and the station, with the program's icon. One notice at a time,
// each replacing the last. The context menu's "Уведомления" turns them off (on by default, kept
// in webplayer.conf).
#include <string>

namespace webplayer {

bool titleNoticesOn();
void setTitleNoticesOn(bool on);
// On the desktop from now on; nothing without a session bus.
void startTitleNotices();
// A new title was heard from `station`: a notice, unless the notices are off or one of the
// player's windows is in front.
void noticeTitle(const std::string& station, const std::string& title);

} // namespace webplayer
