#pragma once
// The two players' icons, drawn at each size from their own look: the stream player's dark
// face and black display with blue spectrum bars and the green level strip, the web player's
// brushed metal, its level display and its gear.
#include "canvas.h"

#include <vector>

namespace icons {

// The sizes the icon theme gets, in pixels.
inline const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};

// Colour where the icon is drawn and its coverage (alpha), size x size.
struct Icon {
    skin::Canvas colour;
    skin::Mask alpha;
};

Icon streamplayerIcon(int size);
Icon webplayerIcon(int size);

} // namespace icons
