#pragma once
// The one lock of the direct frame path (frame.h), and the windows it publishes.
//
// Lock order
// - The frame lock keeps the UI thread and a thread making a frame apart wherever they meet:
//   the picture of an image control, the part of a window's backing store that it shows in, the
//   published windows below, and every picture put on an X window (x_image_put.h: one at a time).
// - It is taken after an image's own lock (controls.cpp shows an image on the UI thread with
//   the image held), never before: nothing under the frame lock draws on an image.
// - It is never held together with the audio engine's locks (Stream::lock_, the clock's
//   mutexes): a display reads the engine while it makes a frame, before the frame's pictures go
//   out under the frame lock; the engine's threads call the toolkit only to wake the program's
//   wait, which takes no lock of this path.
// - Nobody holding it waits for the UI thread, which takes it to paint: a frame hands over to the
//   UI thread only after letting it go.
// - Recursive: a repaint that Qt runs while the UI thread holds it takes it again, and so do
//   the withdrawals below.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace toolkit::detail {

class ImageView;
class XTarget;

// Held while something that frames share with the UI thread is read or changed.
class FrameLock {
  public:
    FrameLock();
    ~FrameLock();
    FrameLock(const FrameLock&) = delete;
    FrameLock& operator=(const FrameLock&) = delete;
};

// Where one image control shows in its window.
struct DirectView {
    ImageView* view;
    QPoint at;                // the control's top-left corner, window coordinates
    std::vector<QRect> parts; // what shows of it, window coordinates
};

// A window whose image controls a frame may show by itself. Valid while it is published: the
// UI thread withdraws it, under the lock, before anything it holds changes.
struct DirectWindow {
    const QWidget* window;
    XTarget* target;
    std::uint8_t* storeBits; // the backing store's rows: they stay while its size does
    qsizetype storeStride;
    QSize storeSize;
    std::map<int, DirectView> views; // by control number
    std::vector<QRect> sending;      // the parts a frame changed; kept for its room
};

using DirectWindows = std::vector<std::unique_ptr<DirectWindow>>;
// The windows published, read and changed with the lock held (`held` shows that it is).
DirectWindows& publishedWindows(const FrameLock& held);

// UI thread: the window's entry is gone from now on; takes the lock.
void withdrawDirectWindow(const QWidget* window);

} // namespace toolkit::detail
