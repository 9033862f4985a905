#include "state.h"

namespace webplayer {

ProgramState& state() {
    static ProgramState s;
    return s;
}

void resetState() {
    state() = ProgramState{};
}

} // namespace webplayer
