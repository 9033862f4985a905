#include "skin/skin_data.h"

#include <cstddef>

extern const unsigned char webplayer_skin_window_png[];
extern const std::size_t webplayer_skin_window_png_size;
extern const unsigned char webplayer_skin_list_jpg[];
extern const std::size_t webplayer_skin_list_jpg_size;

namespace webplayer::skin {

std::span<const std::uint8_t> windowSkinPng() {
    return {webplayer_skin_window_png, webplayer_skin_window_png_size};
}

std::span<const std::uint8_t> listSkinJpeg() {
    return {webplayer_skin_list_jpg, webplayer_skin_list_jpg_size};
}

} // namespace webplayer::skin
