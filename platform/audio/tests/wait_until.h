#pragma once
#include "audio/diagnostics.h"

#include <chrono>
#include <thread>

namespace audiotest {

// Polls `condition` every 5 ms until it holds or the timeout passes; its last result.
template <class Condition> bool waitUntil(Condition condition, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether the output takes no mix for 150 ms, several of its periods: it rests.
inline bool outputStandsStill() {
    const auto before = audio::diagnostics::outputRenders();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return audio::diagnostics::outputRenders() == before;
}

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace audiotest
