#include "state.h"

#include "desktop/identity.h"

namespace streamplayer {

namespace {
ProgramState& instance() {
    static ProgramState s;
    return s;
}
} // namespace

ReadByMonitor& ReadByMonitor::operator=(const ReadByMonitor& other) {
    currentStream = other.currentStream.load();
    levelColour = other.levelColour.load();
    spectrumColour = other.spectrumColour.load();
    return *this;
}

ProgramState& state() {
    return instance();
}

void resetState() {
    instance() = ProgramState{};
}

} // namespace streamplayer
