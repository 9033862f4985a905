#pragma once
// Numbers of the stream player's windows, images, fonts and controls.
namespace streamplayer {

namespace window {
inline constexpr int player = 0, about = 59, catalogue = 60, searchResults = 62, myStations = 63,
                     history = 64;
} // namespace window

namespace image {
inline constexpr int bar = 0, skin = 1, level = 2, catalogueHeader = 3, aboutPicture = 69;
} // namespace image

namespace font {
inline constexpr int environmentLink = 77;
} // namespace font

namespace control {
// player window
inline constexpr int folderLabel = 1, trackList = 2, autoAdvanceBox = 5;
inline constexpr int volumeDown = 218, volumeUp = 219;
inline constexpr int quickArock = 221, quickKissFm = 222, quickMakkirus = 223, quickRadio13 = 224,
                     quickLugaRadio = 225;
inline constexpr int showHideTrackList = 226, openMp3 = 227, playButton = 228, pauseButton = 229;
inline constexpr int titleLabel = 230, aboutLink = 231, levelColourSwitch = 232, elapsedLabel = 233,
                     spectrumColourSwitch = 234, totalLabel = 235;
inline constexpr int previousTrack = 236, nextTrack = 237, captionLabel = 238;
inline constexpr int catalogueLink = 240, loadFm = 241, volumeLabel = 242, folderLine = 243;
inline constexpr int levelStrip = 302, firstBar = 303; // bars 303..345
inline constexpr int addressEntry = 444;
// station catalogue window
inline constexpr int catalogueList = 0, catalogueHeader = 61;
inline constexpr int searchEntry = 62, searchLink = 63;
// results window of the station directory
inline constexpr int resultsHeader = 64, resultsList = 65, resultsStatus = 66;
// my-stations window and history window
inline constexpr int myStationsHeader = 450, myStationsList = 451, myStationsStatus = 452;
inline constexpr int historyHeader = 453, historyList = 454, historyStatus = 455;
// About window
inline constexpr int siteCaption = 70, siteLink = 71, versionLabel = 72, descriptionLabel = 74,
                     environmentCaption = 76, environmentLink = 77;
} // namespace control

// The program's own commands that no control stands for (toolkit::postCommand).
namespace command {
inline constexpr int playLastStation = 1;
// The tray icon's: its left click, its menu's items.
inline constexpr int trayClick = 2, trayPlayPause = 3, trayQuit = 4, trayRecord = 5;
inline constexpr int trayFirstStation = 100, mostTrayStations = 200; // "Мои станции", by row
} // namespace command

} // namespace streamplayer
