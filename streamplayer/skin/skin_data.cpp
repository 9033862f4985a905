#include "skin/skin_data.h"

#include <cstddef>

extern const unsigned char streamplayer_skin_player_png[];
extern const std::size_t streamplayer_skin_player_png_size;
extern const unsigned char streamplayer_skin_catalogue_jpg[];
extern const std::size_t streamplayer_skin_catalogue_jpg_size;
extern const unsigned char streamplayer_skin_about_png[];
extern const std::size_t streamplayer_skin_about_png_size;

namespace streamplayer::skin {

std::span<const std::uint8_t> playerSkinPng() {
    return {streamplayer_skin_player_png, streamplayer_skin_player_png_size};
}

std::span<const std::uint8_t> catalogueHeaderJpeg() {
    return {streamplayer_skin_catalogue_jpg, streamplayer_skin_catalogue_jpg_size};
}

std::span<const std::uint8_t> aboutPicturePng() {
    return {streamplayer_skin_about_png, streamplayer_skin_about_png_size};
}

} // namespace streamplayer::skin
