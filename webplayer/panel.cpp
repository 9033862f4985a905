#include "panel.h"

#include "controls.h"
#include "toolkit/toolkit.h"

namespace webplayer {

void drawPanel() {
    using namespace toolkit;
    constexpr int panel = image::panel;
    constexpr Colour grey = rgb(108, 108, 108);
    // Transparent text and outlines only.
    constexpr std::uint32_t outlineMode = drawMode::transparentText | drawMode::outline;

    createImage(panel, 320, 120);
    beginDrawing(panel);
    fillBox(panel, 0, 0, 340, 110, rgb(0, 0, 0));
    setDrawingMode(panel, outlineMode);
    setFrontColour(panel, grey);
    roundRect(panel, 0, 0, 320, 120, 5, 5);
    drawLine(panel, 15, 112, 302, 112, grey);
    endDrawing(panel);
}

} // namespace webplayer
