#pragma once
// The check box control.
#include <QCheckBox>

namespace toolkit::detail {

class CheckBox : public QCheckBox {
  public:
    explicit CheckBox(int number);
};

} // namespace toolkit::detail
