#pragma once
#include "audio/diagnostics.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

// Whether the output takes no mix for 400 ms, two periods of a sound device (which takes some
// 190 ms at a time) and several of the silent clock's: it rests.
inline bool outputStandsStill() {
    const auto before = audio::diagnostics::outputRenders();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return audio::diagnostics::outputRenders() == before;
}

// How many times the threads of this process named `name` have been switched out (each sleep
// and each wake-up counts); -1 when there is no such thread.
inline long threadSwitches(const std::string& name) {
    long total = -1;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string comm;
        std::getline(std::ifstream(task.path() / "comm"), comm);
        if (comm != name) continue;
        total = std::max(total, 0L);
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            std::istringstream fields(line);
            std::string field;
            long count = 0;
            if (fields >> field >> count && field.find("ctxt_switches:") != std::string::npos)
                total += count;
        }
    }
    return total;
}

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace audiotest
