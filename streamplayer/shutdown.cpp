#include "shutdown.h"

#include "recording.h"
#include "settings.h"

#include "process/process_end.h"
#include "toolkit/toolkit.h"

namespace streamplayer {

void shutdownPlayer() {
    closeSettings();
    finishRecording(); // its file closed whole
    toolkit::releaseAll();
    // No static destructors: the monitor thread may still be drawing, and the audio engine is
    // left to the end of the process.
    process::endNow(0);
}

} // namespace streamplayer
