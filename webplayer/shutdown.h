#pragma once
// The end of the web player after its window has been closed.
namespace webplayer {

// Releases the windows, controls and views that are left (tests end each program this way).
void releasePlayer();

// Releases what is left and ends the process with exit code 0 without running static
// destructors or exit handlers: the Qt application and the web engine are never torn down
// (their exit-time routines crash on a live application), the operating system reclaims them
// with the process.
[[noreturn]] void shutdownPlayer();

} // namespace webplayer
