// Velunara: an internet-radio and local-file player in one skinned window.
#include "controls.h"
#include "event_loop.h"
#include "media_control.h"
#include "shutdown.h"
#include "startup.h"
#include "title_notices.h"
#include "tray.h"

#include "desktop/identity.h"
#include "process/close_signals.h"
#include "program_icons.h"
#include "toolkit/toolkit.h"

int main() {
    process::holdCloseSignals();
    desktop::nameProgram("streamplayer", "Velunara");
    const desktop::WindowIcon windowIcon(icons::streamplayer());
    streamplayer::decodeSkinAhead();
    streamplayer::listTrackFolderAhead();
    toolkit::initialise();
    desktop::presentProgram("streamplayer");
    streamplayer::startPlayer();
    // Made with its icon, the window would first send the icon's six sizes to the window system
    // and convert them; the window manager takes them as well once the window has painted.
    toolkit::afterFirstPaint(streamplayer::window::player,
                             [&windowIcon] { desktop::giveWindowsIcon(windowIcon); });
    // The tray icon takes the windows' icon where the desktop's theme has none.
    toolkit::afterFirstPaint(streamplayer::window::player, [] {
        streamplayer::startTitleNotices();
        streamplayer::startTray();
    });
    {
        // Media keys answer while the window is there.
        const streamplayer::MediaControlFromFirstPaint mediaControl;
        process::whenCloseAsked(&streamplayer::closeOnSignal);
        streamplayer::runEventLoop();
    }
    streamplayer::shutdownPlayer();
}
