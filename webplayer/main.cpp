// webplayer: the "FM radio" window; its station links play through a page in a web view.
#include "event_loop.h"
#include "media_control.h"
#include "shutdown.h"
#include "startup.h"
#include "title_notices.h"
#include "tray.h"

#include "process/close_signals.h"
#include "text/native_files.h"

int main() {
    using namespace webplayer;
    process::holdCloseSignals();
    initialisePlatform();
    startPlayer(text::programFilePath());
    // Media keys answer while the window is there; notices and the tray icon likewise.
    std::unique_ptr<desktop::MediaPlayer> mediaControl = startMediaControl();
    startTitleNotices();
    startTray();
    process::whenCloseAsked(&closeOnSignal);
    runEventLoop();
    mediaControl.reset();
    shutdownPlayer();
}
