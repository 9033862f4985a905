#pragma once
// The sleep timer of both players' menus: 15, 30, 60 or 90 minutes from the choice, or none.
// When the time is up the sound fades out over 10 s, then the program ends what plays as its own
// command does, and the volume is back at the listener's level. Nothing of it is kept: each
// start begins with none. UI thread only; the loop is woken for it (toolkit::wakeWaitAfter).
#include <array>
#include <chrono>
#include <optional>
#include <string>

namespace player {

inline constexpr std::array<int, 4> sleepTimerChoices{15, 30, 60, 90};

// One program's timer, kept in its state.
struct SleepTimer {
    int minutes = 0;                            // the choice that runs; 0 for none
    std::chrono::steady_clock::time_point at{}; // when the time is up
    bool fading = false;                        // the sound fades out since
};

// How long one minute of the timer lasts: a real one, unless `storedMs` (a test's setting) holds
// a shorter positive count of milliseconds.
std::chrono::milliseconds sleepTimerMinute(const std::optional<std::string>& storedMs);

// From now, minutes of `minute` each; 0 takes it off. A fade under way is undone: the volume
// back at `listenersVolume` (0..1).
void setSleepTimer(SleepTimer& timer, int minutes, std::chrono::milliseconds minute,
                   float listenersVolume);
// At each turn of the loop: the fade once the time is up; once it has faded out whole, the timer
// goes off, `endPlaying` ends what plays (silent by then), and the volume is back at the
// listener's level for the next play.
void runSleepTimer(SleepTimer& timer, float listenersVolume, void (*endPlaying)());

} // namespace player
