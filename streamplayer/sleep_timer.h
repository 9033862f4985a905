#pragma once
// "Выключить через" of the player window's menu (player/sleep_timer.h): when the time is up and
// the sound has faded out, the player pauses as "Pause" does (which ends a recording too).
namespace streamplayer {

int sleepTimerMinutes(); // the choice that runs; 0 for none ("Нет")
// From now; 0 takes it off (and a fade under way is undone).
void setSleepTimer(int minutes);
// At each turn of the loop: the fade once the time is up, then the pause.
void runSleepTimer();

} // namespace streamplayer
