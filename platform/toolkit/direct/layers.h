#pragma once
// What of each control shows in a window: the controls stacked over it, and the backing store
// they are drawn into. Both ways of showing the display's pictures without a widget repaint
// (frame.h from other threads, ui_paint.h on the UI thread) go by it.
#include <QRect>

#include <cstddef>
#include <vector>

class QBackingStore;
class QWidget;

namespace toolkit::detail {

// A visible control of a window, in stacking order: later ones stand above earlier ones.
struct Layer {
    const QWidget* widget;
    QRect box;
};
std::vector<Layer> layersOf(const QWidget* window);
// Adds the parts of `changed` (window coordinates, within the box of layers[index]) that show
// to `parts`; false, with nothing added, when a see-through control stands over it: that one
// must be drawn again over the new picture.
bool addShowingParts(const std::vector<Layer>& layers, std::size_t index, const QRect& changed,
                     std::vector<QRect>& parts);
// The window's backing store when the window shows and the store has the window's size.
QBackingStore* exposedStore(QWidget* window);

} // namespace toolkit::detail
