// Velunara: an internet-radio and local-file player in one skinned window.
#include "event_loop.h"
#include "media_control.h"
#include "shutdown.h"
#include "startup.h"

#include "desktop/identity.h"
#include "program_icons.h"
#include "toolkit/toolkit.h"

int main() {
    desktop::nameProgram("streamplayer");
    const desktop::WindowIcon windowIcon(icons::streamplayer());
    streamplayer::decodeSkinAhead();
    toolkit::initialise();
    desktop::presentProgram("streamplayer", windowIcon);
    streamplayer::startPlayer();
    {
        // Media keys answer while the window is there.
        const streamplayer::MediaControlFromFirstPaint mediaControl;
        streamplayer::runEventLoop();
    }
    streamplayer::shutdownPlayer();
}
