#include "shutdown.h"

#include "settings.h"

#include "toolkit/toolkit.h"

#include <cstdio>
#include <cstdlib>

namespace streamplayer {

void shutdownPlayer() {
    closeSettings();
    toolkit::releaseAll();
    std::fflush(nullptr);
    // No static destructors: the monitor thread may still be drawing, and the audio engine is
    // left to the end of the process.
    std::_Exit(0);
}

} // namespace streamplayer
