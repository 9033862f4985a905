#pragma once
// "История": the titles heard by both players, the newest first. A click copies that title;
// the list's menu empties the history.
#include "toolkit/toolkit.h"

namespace streamplayer {

void openHistoryWindow();
// Lists the history file again (when the window is open).
void refreshHistoryWindow();
// The window's events; false for events that are not the window's (its close
// among them).
bool historyEvent(const toolkit::Event& event);

} // namespace streamplayer
