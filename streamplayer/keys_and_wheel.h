#pragma once
// Keys and the wheel over the player window stand for clicks: Space for "Pause", + and - and
// the wheel for "Vol +" and "Vol -".
#include "toolkit/toolkit.h"

#include <vector>

namespace streamplayer {

// The controls whose clicks a key or wheel event stands for, in order; none for any other
// event, key or window.
std::vector<int> clicksForKeyOrWheel(const toolkit::Event& event);

} // namespace streamplayer
