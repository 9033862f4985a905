#pragma once
// Start-up of the web player: the platform, then the pictures, the window, its controls and
// views, up to the window shown.
#include <string>

namespace webplayer {

// The platform facilities, once per process, before anything else.
void initialisePlatform();

// Everything from the pictures to the shown window. programFile is the program's own file; its
// folder becomes state().programFolder (or the per-user folder when it cannot be written).
void startPlayer(const std::string& programFile);

} // namespace webplayer
