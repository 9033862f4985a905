#pragma once
// Commands from outside the window (the desktop's media keys): they reach the program as the
// click they stand for, so they run the same command path, on the UI thread, in the loop.

namespace toolkit {

// Queues a click on `control` as the user's click would raise it; the program's event loop
// takes it like any other event. Unknown controls are ignored. Any thread.
void postClick(int control);

} // namespace toolkit
