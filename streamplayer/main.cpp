// Velunara: an internet-radio and local-file player in one skinned window.
#include "controls.h"
#include "event_loop.h"
#include "media_control.h"
#include "shutdown.h"
#include "startup.h"
#include "title_notices.h"
#include "tray.h"

#include "process/close_signals.h"
#include "toolkit/toolkit.h"

int main() {
    using namespace streamplayer;
    process::holdCloseSignals();
    initialisePlatform();
    startPlayer();
    // Media keys answer while the window is there; notices and the tray icon likewise. Each
    // waits for the bus's answers, so they come with the first paint, which is not kept waiting.
    std::unique_ptr<desktop::MediaPlayer> mediaControl;
    toolkit::afterFirstPaint(window::player, [&mediaControl] {
        startTitleNotices();
        startTray();
        mediaControl = startMediaControl();
    });
    process::whenCloseAsked(&closeOnSignal);
    runEventLoop();
    mediaControl.reset();
    shutdownPlayer();
}
