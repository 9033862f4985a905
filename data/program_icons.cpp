#include "program_icons.h"

#include <cstddef>

extern const unsigned char icon_streamplayer_16[];
extern const std::size_t icon_streamplayer_16_size;
extern const unsigned char icon_streamplayer_24[];
extern const std::size_t icon_streamplayer_24_size;
extern const unsigned char icon_streamplayer_32[];
extern const std::size_t icon_streamplayer_32_size;
extern const unsigned char icon_streamplayer_48[];
extern const std::size_t icon_streamplayer_48_size;
extern const unsigned char icon_streamplayer_64[];
extern const std::size_t icon_streamplayer_64_size;
extern const unsigned char icon_streamplayer_128[];
extern const std::size_t icon_streamplayer_128_size;
extern const unsigned char icon_webplayer_16[];
extern const std::size_t icon_webplayer_16_size;
extern const unsigned char icon_webplayer_24[];
extern const std::size_t icon_webplayer_24_size;
extern const unsigned char icon_webplayer_32[];
extern const std::size_t icon_webplayer_32_size;
extern const unsigned char icon_webplayer_48[];
extern const std::size_t icon_webplayer_48_size;
extern const unsigned char icon_webplayer_64[];
extern const std::size_t icon_webplayer_64_size;
extern const unsigned char icon_webplayer_128[];
extern const std::size_t icon_webplayer_128_size;

namespace icons {

std::vector<std::span<const std::uint8_t>> streamplayer() {
    return {
        {icon_streamplayer_16, icon_streamplayer_16_size},
        {icon_streamplayer_24, icon_streamplayer_24_size},
        {icon_streamplayer_32, icon_streamplayer_32_size},
        {icon_streamplayer_48, icon_streamplayer_48_size},
        {icon_streamplayer_64, icon_streamplayer_64_size},
        {icon_streamplayer_128, icon_streamplayer_128_size},
    };
}

std::vector<std::span<const std::uint8_t>> webplayer() {
    return {
        {icon_webplayer_16, icon_webplayer_16_size}, {icon_webplayer_24, icon_webplayer_24_size},
        {icon_webplayer_32, icon_webplayer_32_size}, {icon_webplayer_48, icon_webplayer_48_size},
        {icon_webplayer_64, icon_webplayer_64_size}, {icon_webplayer_128, icon_webplayer_128_size},
    };
}

} // namespace icons
