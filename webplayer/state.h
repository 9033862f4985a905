#pragma once
// The web player's program-wide state, in one place so that tests can reset it.
#include <string>

namespace webplayer {

// The four fixed lines of the player page; the address line goes between params and tail.
struct PageLines {
    std::string head;
    std::string object;
    std::string params;
    std::string tail;
};

struct ProgramState {
    std::string programFolder; // as the file system names it, ends with "/"
    PageLines page;
    int volumeLevel = 0;       // 0..100, what the stand-in plays at
    int storedVolumeLevel = 0; // what webplayer.conf holds (or the default without one)
};

ProgramState& state();
// Back to the values before start-up (tests).
void resetState();

} // namespace webplayer
