#pragma once
// Waiting in a test for what a program's loop or another process brings about: until a
// condition holds, within a bound, so a test neither sleeps longer than it must nor hangs.
// The condition comes first, its bound in milliseconds after it.
#include <chrono>
#include <functional>
#include <thread>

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

// The same for what another process brings about: looks again every 50 ms.
inline bool waitUntil(const std::function<bool()>& done, int limitMs) {
    return serveUntil(done, limitMs,
                      [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
}

} // namespace radiotest
