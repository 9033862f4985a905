#pragma once
// Start-up of the web player window and shutdown.
#include "state.h"

#include <string>

namespace webplayer {

// The platform facilities, once per process, before anything else.
void initialisePlatform();

// Everything from the pictures to the shown window. programFile is the program's own file; its
// folder becomes programFolder (or the per-user folder when it cannot be written).
void startUp(WebPlayer& player, const std::string& programFile);

// Releases what is left; the process then ends with exit code 0.
void shutDown();
// Ends the process with exit code 0 without running static destructors or exit handlers: the
// Qt application and the web engine are never torn down (their exit-time routines crash on a
// live application), the operating system reclaims them with the process.
[[noreturn]] void endProcess();

} // namespace webplayer
