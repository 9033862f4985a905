#pragma once
// A press of a mouse button on a list, as both kinds of list take it: a drag is reported once,
// when the pointer has gone far enough from where the button went down, and the release that
// ends a double click belongs to it rather than being a click of its own.
#include <QPoint>

namespace toolkit::detail {

class PressTracker {
  public:
    // The button went down at `at` (the list's coordinates).
    void press(QPoint at);
    QPoint pressPoint() const { return pressPoint_; }
    // Whether the pointer, moved to `to` with the button held, starts a drag: true once for a
    // press, as it first stands far enough from where the button went down.
    bool startsDrag(QPoint to);
    // The second press of a double click: the release that follows ends it.
    void doubleClick() { afterDoubleClick_ = true; }
    // Whether this release ends a double click.
    bool releaseEndsDoubleClick();

  private:
    QPoint pressPoint_;
    bool dragReported_ = false;
    bool afterDoubleClick_ = false;
};

} // namespace toolkit::detail
