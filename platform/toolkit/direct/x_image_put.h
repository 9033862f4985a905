#pragma once
// Pixels of a window's backing store sent to its X window inside the request itself (the core
// PutImage), so that nothing has to wait for the X server. Qt's own flush hands the server the
// shared memory that holds the store, and the next paint over those pixels must then wait for a
// round trip to learn that the server has read them: for a display redrawn twenty times a
// second, that wait costs more than the drawing.
#include <QRect>
#include <QSize>

#include <span>

class QImage;
class QWidget;

namespace toolkit::detail {

// The rows of a 32-bit picture, borrowed from their owner.
struct PixelRows {
    const uchar* bits = nullptr;
    qsizetype stride = 0;
    QSize size;
};

// Whether the picture's rows are 32-bit pixels, one device pixel each, as a window takes them.
bool hasPlainRows(const QImage& pixels);

// What PutImage needs for one X window; it lives with the window's platform window.
class XTarget;

// The window's target, found or made (UI thread); nullptr when the window is not an X window
// that takes the rows of a 32-bit picture as they are.
XTarget* xTargetOf(QWidget* window);
// Whether a row `width` pixels wide fits in one request to the target.
bool takesRowsOf(const XTarget& target, int width);
// Sends the rectangles `rects` of `rows` (both in window coordinates) to the target's window and
// hands them to the server. Any thread, one at a time: the caller keeps other puts out meanwhile.
// False, with nothing sent, when a row does not fit in one request.
bool putRows(XTarget& target, const PixelRows& rows, std::span<const QRect> rects);

// Sends the rectangles `rects` (window coordinates) of `pixels`, the window's backing store, to the
// window. False when the window is not an X window that takes these rows as they are: nothing is
// sent then, and the caller flushes the ordinary way.
bool putOnXWindow(QWidget* window, const QImage& pixels, std::span<const QRect> rects);

} // namespace toolkit::detail
