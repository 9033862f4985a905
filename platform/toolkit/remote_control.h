#pragma once
// Commands from outside the window (the desktop's media keys): they reach the program as the
// click they stand for, so they run the same command path, on the UI thread, in the loop.

namespace toolkit {

namespace eventKind {
// A command of the program's own that no control stands for (postCommand): the window and, as
// the control, the command's number.
inline constexpr int command = 13101;
} // namespace eventKind

// Queues a click on `control` as the user's click would raise it; the program's event loop
// takes it like any other event. Unknown controls are ignored. Any thread.
void postClick(int control);
// Queues an event of kind command for window `window` with `command` as its control, for the
// loop to take like any other event. Any thread.
void postCommand(int window, int command);

} // namespace toolkit
