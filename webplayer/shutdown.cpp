#include "shutdown.h"

#include "process/process_end.h"
#include "toolkit/toolkit.h"

namespace webplayer {

void releasePlayer() {
    toolkit::releaseAll();
}

void shutdownPlayer() {
    releasePlayer();
    process::endNow(0);
}

} // namespace webplayer
