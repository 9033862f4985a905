#pragma once
// The built-in addresses of the player window: quick-station links and the address entry.
#include <string>

namespace streamplayer {

struct QuickStation {
    int control;
    std::string name;    // link text and caption (cp1251)
    std::string address; // http://<configured host>:<port><path>
};

// The five quick-station links, controls 221..225 in order.
const QuickStation* quickStation(int control);
// Text of the address entry at start-up.
std::string defaultStreamAddress();

} // namespace streamplayer
