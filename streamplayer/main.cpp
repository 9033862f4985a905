// Velunara: an internet-radio and local-file player in one skinned window.
#include "event_loop.h"
#include "shutdown.h"
#include "startup.h"

#include "toolkit/toolkit.h"

int main() {
    toolkit::initialise();
    streamplayer::startPlayer();
    streamplayer::runEventLoop();
    streamplayer::shutdownPlayer();
}
