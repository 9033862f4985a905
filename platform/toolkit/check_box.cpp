// Check boxes: a click by the user raises the control's event.
#include "check_box.h"

#include "state.h"

namespace toolkit::detail {

CheckBox::CheckBox(int number) {
    connect(this, &QCheckBox::clicked, this,
            [number] { postControlEvent(number, eventType::click); });
}

} // namespace toolkit::detail
