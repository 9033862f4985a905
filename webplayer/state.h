#pragma once
// The web player's program-wide state, in one place so that a test can start afresh.
#include <string>

namespace webplayer {

// The four fixed lines of the player page; the address line goes between params and tail.
struct PageLines {
    std::string head;
    std::string object;
    std::string params;
    std::string tail;
};

struct WebPlayer {
    std::string programFolder; // cp1251, ends with "/"
    PageLines page;
};

} // namespace webplayer
