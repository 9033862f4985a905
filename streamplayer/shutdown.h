#pragma once
// The end of the player after its window has been closed.
namespace streamplayer {

// Releases what is left and ends the process with exit code 0, without waiting for the
// monitor thread, which is never stopped.
[[noreturn]] void shutdownPlayer();

} // namespace streamplayer
