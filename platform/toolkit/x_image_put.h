#pragma once
// Pixels of a window's backing store sent to its X window inside the request itself (the core
// PutImage), so that nothing has to wait for the X server. Qt's own flush hands the server the
// shared memory that holds the store, and the next paint over those pixels must then wait for a
// round trip to learn that the server has read them: for a display redrawn twenty times a
// second, that wait costs more than the drawing.
#include <QRect>

#include <span>

class QImage;
class QWidget;

namespace toolkit::detail {

// Sends the rectangles `rects` (window coordinates) of `pixels`, the window's backing store, to the
// window. False when the window is not an X window that takes these rows as they are: nothing is
// sent then, and the caller flushes the ordinary way.
bool putOnXWindow(QWidget* window, const QImage& pixels, std::span<const QRect> rects);

} // namespace toolkit::detail
