#pragma once
// The text label control.
#include "one_line_label.h"
#include "toolkit.h"

namespace toolkit::detail {

// Text label; plain text, top-aligned like a Windows static control.
class Label : public OneLineLabel {
  public:
    Label(int number, Align align);
    int number() const { return number_; }

  private:
    int number_;
};

} // namespace toolkit::detail
