// The MIDI length parser reads whatever file the user's playlist holds.
#include "midi_length.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto length =
        audio::detail::midiLength(std::string_view(reinterpret_cast<const char*>(data), size));
    if (length && (!std::isfinite(length->seconds) || length->seconds < 0 || length->lastTick < 0))
        std::abort();
    return 0;
}
