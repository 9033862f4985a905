#pragma once
// For other platform layers only (the web view layer): the Qt side of the toolkit. Program code
// never includes this header.
#include <functional>

class QWidget;

namespace toolkit::qt {

// The client area of the window opened last (nullptr when it has been closed).
QWidget* parentForNewControl();
// Takes ownership of `widget` as control `number` on the window opened last; an old control
// with that number is released first. Its own events never become control events.
void registerControl(int number, QWidget* widget);
QWidget* controlWidget(int number); // nullptr when there is no such control
// Runs `work` on the UI thread and waits until it is done (directly when already on it). Does
// nothing when the toolkit is not initialised or has been released.
void runOnUiThread(const std::function<void()>& work);

} // namespace toolkit::qt
