#include "event_loop.h"

#include "controls.h"

namespace webplayer {

Next handleEvent(const toolkit::Event& event) {
    if (event.kind == toolkit::eventKind::control) return runCommand(event.control);
    if (event.kind == toolkit::eventKind::close) {
        toolkit::closeWindow(event.window);
        if (event.window == window::player) return Next::end;
    }
    return Next::carryOn;
}

void runEventLoop() {
    while (handleEvent(toolkit::waitEvent(-1)) == Next::carryOn) {
    }
}

} // namespace webplayer
