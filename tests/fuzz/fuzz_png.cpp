#include "image/decode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pixels = image::decodePng({data, size});
    if (pixels && pixels->argb.size() != std::size_t(pixels->width) * pixels->height)
        __builtin_trap();
    return 0;
}
