#pragma once
// "Выключить через" of the player window's menu (player/sleep_timer.h): when the time is up and
// the sound has faded out, the player stops as "Стоп" does (which ends a recording too).
namespace webplayer {

int sleepTimerMinutes(); // the choice that runs; 0 for none ("Нет")
// From now; 0 takes it off (and a fade under way is undone).
void setSleepTimer(int minutes);
// At each turn of the loop: the fade once the time is up, then "Стоп".
void runSleepTimer();

} // namespace webplayer
