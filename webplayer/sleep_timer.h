#pragma once
// "Выключить через" of the player window's menu: 15, 30, 60 or 90 minutes from the choice, or
// "Нет". When the time is up the sound fades out over 10 s, then the player stops as "Стоп"
// does (which ends a recording too) and the volume is back at the listener's level. Nothing of
// it is kept: each start begins with none.
#include <array>

namespace webplayer {

inline constexpr std::array<int, 4> sleepTimerChoices{15, 30, 60, 90};

int sleepTimerMinutes(); // the choice that runs; 0 for none ("Нет")
// From now; 0 takes it off (and a fade under way is undone).
void setSleepTimer(int minutes);
// At each turn of the loop: the fade once the time is up, then "Стоп". The loop is woken for it
// (toolkit::wakeWaitAfter).
void runSleepTimer();

} // namespace webplayer
