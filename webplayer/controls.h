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
inline constexpr int firstStation = 31, lastStation = 46;
inline constexpr int stop = 47, load = 48, playlist = 49;
inline constexpr int indicatorView = 332, playerView = 333;
inline constexpr int addressEntry = 444, panelFrame = 902;
// list window
inline constexpr int listEditor = 62, listLoad = 63, listSave = 64;
} // namespace control

} // namespace webplayer
