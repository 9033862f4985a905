#pragma once
// Image controls whose pictures change many times a second (a spectrum display is some forty
// of them, twenty times a second) are copied straight into their window's backing store and
// shown with one flush per window, instead of a widget repaint for each control.
#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

class QBackingStore;
class QWidget;

namespace toolkit::detail {

class ImageView;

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

// Shows the view's new picture soon, together with every other picture changed meanwhile;
// `changed` (control coordinates) holds every pixel that differs from what the view showed.
// Opaque controls stacked above the view keep their pixels. A view under a see-through
// control, or in a window whose backing store cannot take rows as they are, is repainted the
// ordinary way instead.
void showSoon(ImageView* view, const QRect& changed);
// Runs `work` (UI thread), then shows at once every picture it changed: one flush for a thread's
// whole round of changes, before that thread learns that they are done.
void showAfter(const std::function<void()>& work);

} // namespace toolkit::detail
