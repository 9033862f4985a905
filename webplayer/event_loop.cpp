#include "event_loop.h"

#include "controls.h"
#include "volume.h"

#include "process/process_end.h"

namespace webplayer {

Next handleEvent(const toolkit::Event& event) {
    if (event.kind == toolkit::eventKind::control) return runCommand(event.control);
    // The list window's wheel is its editor's.
    if (event.kind == toolkit::eventKind::wheel && event.window == window::player)
        turnVolume(event.type);
    if (event.kind == toolkit::eventKind::close) {
        if (event.window == window::player) saveVolume();
        toolkit::closeWindow(event.window);
        if (event.window == window::player) return Next::end;
    }
    return Next::carryOn;
}

void closeOnSignal() {
    // What the window's close keeps (the volume), then the end. On the UI thread, from within
    // whatever wait holds it (a message box among them): the process ends there, and the
    // windows with it, so nothing returns into what it interrupted.
    toolkit::runTogether([] {
        saveVolume();
        process::endNow(0);
    });
}

void runEventLoop() {
    while (handleEvent(toolkit::waitEvent(-1)) == Next::carryOn) {
    }
}

} // namespace webplayer
