#pragma once
// Frames that a thread other than the UI thread makes of image controls alone (the spectrum
// display's bars and strip, twenty times a second) go from that thread straight into the window's
// backing store and to its X window, without waking the UI thread, where the UI thread has
// published the window (published_windows.h); the rest go the ordinary way, by the UI thread.
//
// The frame lock (frame_lock.h) keeps the two threads apart wherever they meet. Every order of
// a direct frame and a repaint by Qt then leaves the newest picture on the screen: the frame
// writes the backing store before it sends the same pixels, so a flush by Qt after it sends
// them too.
#include <functional>

class QImage;

namespace toolkit::detail {

// Any thread but the UI thread: runs `work` here as one frame. The pictures it gives image
// controls are kept aside as it goes and, at its end, shown straight on the screen where the
// window's entry allows; the rest go to the UI thread in one hand-over. Other toolkit calls in
// `work` are handed over one by one, as from any thread. False once the toolkit has been released.
bool runFrame(const std::function<void()>& work);
// True, with the picture kept for the end of the frame, when this thread is running a frame.
bool keepForFrame(int control, const QImage& pixels);

} // namespace toolkit::detail
