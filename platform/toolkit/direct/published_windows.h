#pragma once
// Frames that a thread other than the UI thread makes of image controls alone go straight to
// the window (frame.h) where the UI thread has published, for that window, where each image
// control shows and where its backing store lies. Whatever changes that (a control moved,
// shown, hidden or stacked anew, the window resized, hidden or gone) withdraws the window's
// entry first (frame_lock.h), and frames then go the ordinary way, by the UI thread, which
// publishes the entry anew when it next shows pictures.
class QWidget;

namespace toolkit::detail {

class Window;

// UI thread: the window's entry as things stand now, or none when its pictures cannot go
// straight to its X window (not exposed, no backing store of its size, not an X window taking
// the rows as they are). `sendAll`: what its image controls show is sent to the screen anew.
void publishDirectWindow(QWidget* window, bool sendAll = false);
// UI thread: keeps watching the window and its children for changes that move what shows where.
void watchForDirectFrames(Window* window);

} // namespace toolkit::detail
