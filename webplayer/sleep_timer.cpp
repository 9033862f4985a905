#include "sleep_timer.h"

#include "controls.h"
#include "settings_file.h"
#include "state.h"
#include "stations.h"

#include "audio/audio.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace webplayer {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr auto fadeTime = std::chrono::seconds(10);
constexpr auto fadeStep = Milliseconds(100); // ten volume steps a second
constexpr Milliseconds realMinute = std::chrono::minutes(1);

// For tests only (settingKey::sleepTimerMinuteMs): how long one minute of the timer lasts.
Milliseconds timerMinute() {
    const auto value = readSettings().value(settingKey::sleepTimerMinuteMs);
    const long long ms = value ? std::atoll(value->c_str()) : 0;
    return ms > 0 && ms < realMinute.count() ? Milliseconds(ms) : realMinute;
}

float listenersVolume() {
    return static_cast<float>(state().volumeLevel / 100.0);
}

void wakeAt(Clock::time_point at) {
    const auto left = std::chrono::ceil<Milliseconds>(at - Clock::now());
    toolkit::wakeWaitAfter(int(std::clamp<long long>(left.count(), 0, 1LL << 30)));
}

} // namespace

int sleepTimerMinutes() {
    return state().sleepTimer.minutes;
}

void setSleepTimer(int minutes) {
    auto& timer = state().sleepTimer;
    if (timer.fading) audio::setVolume(listenersVolume());
    timer = {};
    if (minutes <= 0) {
        toolkit::wakeWaitAfter(-1);
        return;
    }
    timer.minutes = minutes;
    timer.at = Clock::now() + minutes * timerMinute();
    wakeAt(timer.at);
}

void runSleepTimer() {
    auto& timer = state().sleepTimer;
    if (timer.minutes == 0) return;
    const auto now = Clock::now();
    if (now < timer.at) return wakeAt(timer.at);
    const double faded = std::chrono::duration<double>(now - timer.at) / fadeTime;
    if (faded < 1.0) {
        timer.fading = true;
        audio::setVolume(listenersVolume() * static_cast<float>(1.0 - faded));
        toolkit::wakeWaitAfter(int(fadeStep.count()));
        return;
    }
    timer = {};
    if (webview::playingStream(control::playerView) != 0) stopPlayer(); // as "Стоп" does
    audio::setVolume(listenersVolume());
}

} // namespace webplayer
