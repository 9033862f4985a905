#pragma once
// The text entry control.
#include <QLineEdit>

namespace toolkit::detail {

class Entry : public QLineEdit {
  public:
    Entry(int number, bool thinBorder, bool enterClicks);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool thinBorder_;
};

} // namespace toolkit::detail
