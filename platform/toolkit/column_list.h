#pragma once
// The list with columns control.
#include "press_tracker.h"
#include "toolkit.h"

#include <QTableWidget>

#include <optional>

namespace toolkit::detail {

class ColumnList : public QTableWidget {
  public:
    explicit ColumnList(int number);
    int selectedIndex() const;
    void addCells(const QStringList& cells);
    // The window system asks for the menu as the right button goes down, before the list has
    // raised its right click. Held here, the menu event follows the right click at the button's
    // release, so the listener gets 768, 1, then the menu, the row already selected. False when
    // no right press is under way: post it at once.
    bool holdUntilRightRelease(const Event& menu);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void reportSelectionChange(int before);
    void postHeldMenu();
    int number_;
    bool pressed_ = false;
    Qt::MouseButton pressedButton_ = Qt::NoButton;
    PressTracker press_;
    std::optional<Event> heldMenu_;
};

} // namespace toolkit::detail
