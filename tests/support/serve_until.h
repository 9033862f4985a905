#pragma once
// Waiting in a test for what a program's loop brings about: turn the loop until a condition
// holds, within a bound, so a test neither sleeps longer than it must nor hangs.
#include <chrono>
#include <functional>

namespace radiotest {

// Calls `turn` (one short wait of the loop, handling what it brought) until `done` holds or
// about `limitMs` have passed. Returns whether `done` held.
inline bool serveUntil(const std::function<bool()>& done, int limitMs,
                       const std::function<void()>& turn) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        turn();
    }
    return true;
}

} // namespace radiotest
