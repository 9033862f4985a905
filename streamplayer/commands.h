#pragma once
// The commands of the player window's controls, dispatched by control number.
#include "toolkit/toolkit.h"

namespace streamplayer {

// Runs the command of the event's control; controls without a command are ignored.
void runCommand(const toolkit::Event& event);
// Runs one of the program's own commands (command::...); unknown numbers are ignored.
void runOwnCommand(int number);

void volumeDown();
void volumeUp();
void playQuickStation(int link);
void showHideTrackList();
void openMp3();
void pauseOrResume();
void switchLevelColour();
void switchSpectrumColour();
void previousTrack();
void nextTrack();
void loadFm();

} // namespace streamplayer
