#pragma once
// The hyperlink label control: hover colour, hand pointer, an event on the left release.
#include "one_line_label.h"
#include "toolkit.h"

#include <QColor>

namespace toolkit::detail {

class Hyperlink : public OneLineLabel {
  public:
    Hyperlink(int number, Colour hover);
    // The control event of a left click on it, from the mouse or from assistive technology.
    void press();
    void setNormalColour(const QColor& colour);
    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void showColour();
    int number_;
    QColor normal_{0, 0, 0};
    QColor hover_;
    bool hovered_ = false;
};

// Gives the hover colour to the link under the pointer alone. For a window that has moved
// under a pointer that stayed still: no link sees the pointer come or go then.
void followPointer(QWidget* window);

} // namespace toolkit::detail
