#include "sleep_timer.h"

#include "commands.h"
#include "own_settings.h"
#include "state.h"

#include "audio/audio.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstdlib>

namespace streamplayer {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr auto fadeTime = std::chrono::seconds(10);
constexpr auto fadeStep = Milliseconds(100); // ten volume steps a second
constexpr Milliseconds realMinute = std::chrono::minutes(1);
// For tests only: how long one minute of the timer lasts, in milliseconds.
constexpr auto minuteKey = "sleep timer minute ms";

Milliseconds timerMinute() {
    const auto value = ownSettings().value(minuteKey);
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
    pauseAsPauseDoes();
    audio::setVolume(listenersVolume()); // silent by the pause; as loud as before at the next play
}

} // namespace streamplayer
