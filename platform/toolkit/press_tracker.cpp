// Presses on lists: drags and the release of a double click (press_tracker.h).
#include "press_tracker.h"

#include <QApplication>

#include <utility>

namespace toolkit::detail {

void PressTracker::press(QPoint at) {
    pressPoint_ = at;
    dragReported_ = false;
}

bool PressTracker::startsDrag(QPoint to) {
    if (dragReported_ || (to - pressPoint_).manhattanLength() < QApplication::startDragDistance())
        return false;
    dragReported_ = true;
    return true;
}

bool PressTracker::releaseEndsDoubleClick() {
    return std::exchange(afterDoubleClick_, false);
}

} // namespace toolkit::detail
