#include "sleep_timer.h"

#include "audio/audio.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstdlib>

namespace player {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr auto fadeTime = std::chrono::seconds(10);
constexpr auto fadeStep = Milliseconds(100); // ten volume steps a second
constexpr Milliseconds realMinute = std::chrono::minutes(1);

void wakeAt(Clock::time_point at) {
    const auto left = std::chrono::ceil<Milliseconds>(at - Clock::now());
    toolkit::wakeWaitAfter(int(std::clamp<long long>(left.count(), 0, 1LL << 30)));
}

} // namespace

Milliseconds sleepTimerMinute(const std::optional<std::string>& storedMs) {
    // strtoll: a count past any number is LLONG_MAX, not undefined.
    const long long ms = storedMs ? std::strtoll(storedMs->c_str(), nullptr, 10) : 0;
    return ms > 0 && ms < realMinute.count() ? Milliseconds(ms) : realMinute;
}

void setSleepTimer(SleepTimer& timer, int minutes, Milliseconds minute, float listenersVolume) {
    if (timer.fading) audio::setVolume(listenersVolume);
    timer = {};
    if (minutes <= 0) {
        toolkit::wakeWaitAfter(-1);
        return;
    }
    timer.minutes = minutes;
    timer.at = Clock::now() + minutes * minute;
    wakeAt(timer.at);
}

void runSleepTimer(SleepTimer& timer, float listenersVolume, void (*endPlaying)()) {
    if (timer.minutes == 0) return;
    const auto now = Clock::now();
    if (now < timer.at) return wakeAt(timer.at);
    const double faded = std::chrono::duration<double>(now - timer.at) / fadeTime;
    if (faded < 1.0) {
        timer.fading = true;
        audio::setVolume(listenersVolume * static_cast<float>(1.0 - faded));
        toolkit::wakeWaitAfter(int(fadeStep.count()));
        return;
    }
    timer = {};
    endPlaying();
    audio::setVolume(listenersVolume);
}

} // namespace player
