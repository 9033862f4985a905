/*
 * Connects the shared sleep timer to this player: its state lives in state().sleepTimer, and each
 * turn gets the current volume and the way to stop.
 */
#include "sleep_timer.h"

#include "controls.h"
#include "settings_file.h"
#include "state.h"
#include "stations.h"

#include "player/sleep_timer.h"
#include "webview/webview.h"

namespace webplayer {
namespace {

float listenersVolume() {
    // Percent to a fraction: level 50 gives 0.5.
    return static_cast<float>(state().volumeLevel / 100.0);
}

void stopAsStopDoes() {
    // Without a stream there is nothing to stop, and stopPlayer is not called.
    if (webview::playingStream(control::playerView) != 0) stopPlayer();
}

} // namespace

int sleepTimerMinutes() {
    return state().sleepTimer.minutes;
}

void setSleepTimer(int minutes) {
    // For tests only (settingKey::sleepTimerMinuteMs): how long one minute of the timer lasts.
    const auto minute =
        player::sleepTimerMinute(readSettings().value(settingKey::sleepTimerMinuteMs));
    player::setSleepTimer(state().sleepTimer, minutes, minute, listenersVolume());
}

void runSleepTimer() {
    player::runSleepTimer(state().sleepTimer, listenersVolume(), stopAsStopDoes);
}

} // namespace webplayer
