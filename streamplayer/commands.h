#pragma once
// The commands of the player window's controls, dispatched by control number.
namespace streamplayer {

// What the loop does after an event: turn again soon, sleep until there is work (a turn with the
// same input would do nothing again), or end (the player window has been closed).
enum class Next { carryOn, settled, end };

// Runs the command of a control for an event of that type; controls without one are ignored.
Next runCommand(int control, int type = 0);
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
