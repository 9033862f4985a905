#pragma once
// Numbers of the web player's windows, images and controls.
namespace webplayer {

namespace window {
inline constexpr int player = 0, list = 60;
} // namespace window

namespace image {
inline constexpr int panel = 0, windowSkin = 1, listSkin = 2;
} // namespace image

namespace control {
// web player window
// the sixteen station links, in the order of the station table
inline constexpr int loveRadio = 31, evropaPlus = 32, nasheRadio = 33, retroFm = 34, maximum = 35,
                     kissFm = 36, aRock = 37, mayak = 38;
inline constexpr int shamRock = 39, lugaRadio = 40, mixFm = 41, avtoradio = 42, makkirus = 43,
                     novoeRadio = 44, perecFm = 45, radio13 = 46;
inline constexpr int firstStation = loveRadio, lastStation = radio13;
inline constexpr int stop = 47, load = 48, playlist = 49;
inline constexpr int indicatorView = 332, playerView = 333;
inline constexpr int addressEntry = 444, panelFrame = 902;
// list window
inline constexpr int listEditor = 62, listLoad = 63, listSave = 64;
} // namespace control

} // namespace webplayer
