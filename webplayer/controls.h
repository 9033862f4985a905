#pragma once
// Numbers of the web player's windows, images and controls.
namespace webplayer {

namespace window {
inline constexpr int player = 0, list = 60, myStations = 70, history = 80;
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
// my-stations window: its rows, and the line that stands in for them when there are none
inline constexpr int myStationsList = 71, myStationsNote = 72;
// history window
inline constexpr int historyList = 81, historyNote = 82;
} // namespace control

// The program's own commands that no control stands for (toolkit::postCommand): the tray icon's
// left click and its menu's items.
namespace command {
inline constexpr int trayClick = 1, trayLoad = 2, trayStop = 3, trayQuit = 4, trayRecord = 5;
inline constexpr int trayFirstStation = 100, mostTrayStations = 200; // "Мои станции", by row
} // namespace command

} // namespace webplayer
