#pragma once
// Frames that a thread other than the UI thread makes of image controls alone (the spectrum
// display's bars and strip, twenty times a second) go from that thread straight into the window's
// backing store and to its X window, without waking the UI thread. The UI thread publishes, for
// each window, where each image control shows and where its backing store lies; whatever changes
// that (a control moved, shown, hidden or stacked anew, the window resized, hidden or gone)
// withdraws the window's entry first, and frames then go the ordinary way, by the UI thread,
// which publishes the entry anew when it next shows pictures.
//
// One lock keeps the two threads apart wherever they meet: the pixels of an image control, the
// part of the backing store it shows in, and the entries. Every order of a direct frame and a
// repaint by Qt then leaves the newest picture on the screen: the frame writes the backing store
// before it sends the same pixels, so a flush by Qt after it sends them too.
#include <functional>
#include <mutex>

class QImage;
class QWidget;

namespace toolkit::detail {

class ImageView;
class Window;

// Recursive: a repaint that Qt runs while the UI thread holds it takes it again.
std::recursive_mutex& directLock();

// UI thread: the window's entry as things stand now, or none when its pictures cannot go
// straight to its X window (not exposed, no backing store of its size, not an X window taking
// the rows as they are). `sendAll`: what its image controls show is sent to the screen anew.
void publishDirectWindow(QWidget* window, bool sendAll = false);
// UI thread: the window's entry is gone from now on; takes the lock.
void withdrawDirectWindow(const QWidget* window);
// UI thread: keeps watching the window and its children for changes that move what shows where.
void watchForDirectFrames(Window* window);

// Any thread but the UI thread: runs `work` here as one frame. The pictures it gives image
// controls are kept aside as it goes and, at its end, shown straight on the screen where the
// window's entry allows; the rest go to the UI thread in one hand-over. Other toolkit calls in
// `work` are handed over one by one, as from any thread. False once the toolkit has been released.
bool runFrame(const std::function<void()>& work);
// True, with the picture kept for the end of the frame, when this thread is running a frame.
bool keepForFrame(int control, const QImage& pixels);

} // namespace toolkit::detail
