#include "remote_control.h"

#include "state.h"

namespace toolkit {

void postClick(int control) {
    detail::callOnUi([control] { detail::postControlEvent(control, eventType::click); });
}

} // namespace toolkit
