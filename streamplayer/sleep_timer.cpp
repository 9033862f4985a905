#include "sleep_timer.h"

#include "commands.h"
#include "own_settings.h"
#include "state.h"

#include "audio/audio.h"
#include "player/sleep_timer.h"

namespace streamplayer {
namespace {

// For tests only: how long one minute of the timer lasts, in milliseconds.
constexpr auto minuteKey = "sleep timer minute ms";

float listenersVolume() {
    return static_cast<float>(state().volumeLevel / 100.0);
}

// "Pause" as its click does, unless nothing sounds or it is paused already.
void pauseAsPauseDoes() {
    const auto& s = state();
    const int activity = audio::activityOf(s.currentStream.load());
    if (s.pauseFlag != 0 || activity == audio::activity::stopped) return;
    pauseOrResume();
}

} // namespace

int sleepTimerMinutes() {
    return state().sleepTimer.minutes;
}

void setSleepTimer(int minutes) {
    const auto minute = player::sleepTimerMinute(ownSettings().value(minuteKey));
    player::setSleepTimer(state().sleepTimer, minutes, minute, listenersVolume());
}

void runSleepTimer() {
    player::runSleepTimer(state().sleepTimer, listenersVolume(), pauseAsPauseDoes);
}

} // namespace streamplayer
