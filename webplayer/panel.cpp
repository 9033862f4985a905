#include "panel.h"

#include "controls.h"
#include "toolkit/toolkit.h"
#include "window_style.h"

namespace webplayer {

void drawPanel() {
    using namespace toolkit;
    using namespace style;
    constexpr int panel = image::panel;
    // Transparent text and outlines only.
    constexpr std::uint32_t outlineMode = drawMode::transparentText | drawMode::outline;

    createImage(panel, panelWidth, panelHeight);
    beginDrawing(panel);
    fillBox(panel, 0, 0, 340, 110, black);
    setDrawingMode(panel, outlineMode);
    setFrontColour(panel, frameGrey);
    roundRect(panel, 0, 0, panelWidth, panelHeight, panelCorner, panelCorner);
    drawLine(panel, panelLineFrom, panelLineY, panelLineTo, panelLineY, frameGrey);
    endDrawing(panel);
}

} // namespace webplayer
