#include "shutdown.h"

#include "recording.h"

#include "process/process_end.h"
#include "toolkit/toolkit.h"

namespace webplayer {

void releasePlayer() {
    toolkit::releaseAll();
}

void shutdownPlayer() {
    finishRecording(); // its file closed whole
    releasePlayer();
    process::endNow(0);
}

} // namespace webplayer
