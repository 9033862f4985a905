#include "remote_control.h"

#include "state.h"

namespace toolkit {

void postClick(int control) {
    detail::callOnUi([control] { detail::postControlEvent(control, eventType::click); });
}

void postCommand(int window, int command) {
    detail::callOnUi([=] { detail::postEvent(Event{eventKind::command, window, command, 0}); });
}

} // namespace toolkit
