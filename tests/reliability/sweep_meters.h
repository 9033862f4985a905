#pragma once
// What the hostile-server sweep watches while a player meets a server: whether the window
// answers, what the process (and the processes it started) costs in CPU, and how far its
// resident memory grows. The bounds are generous on purpose: they tell a frozen, spinning or
// swelling player from a working one, not a fast one from a slow one.
#include "support/stream_server.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace reliability {

inline constexpr int answerBoundMs = 10000;     // a click, a grab or a cross-thread call
inline constexpr double cpuShareBound = 0.6;    // of one core, averaged over a window
inline constexpr int cpuWindowMs = 3000;        // after a click
inline constexpr int requestBound = 20;         // connections the server sees for one click
inline constexpr double residentGrowthMb = 100; // over the row
inline constexpr int connectTimeoutMs = 1500;   // the audio engine's, shortened for the sweep
inline constexpr int reconnectWindowMs = 1500;

// User and system time of this process and of every process below it, in seconds: live
// threads and reaped children alike, so a window's difference holds everything spent in it.
double treeCpuSeconds();
double residentMb(); // VmRSS of this process

// CPU spent by the players' side since construction, the in-test server's threads left out.
class CpuWindow {
  public:
    explicit CpuWindow(const radiotest::StreamServer& server);
    double seconds() const;
    double share() const; // of one core, over the time since construction

  private:
    const radiotest::StreamServer& server_;
    double startCpu_, startServerCpu_;
    std::chrono::steady_clock::time_point start_;
};

// A helper thread that asks the window something every 100 ms as another thread would (the
// call is carried out on the UI thread) and keeps the longest wait for an answer, the one
// still outstanding included. It must be stopped before the UI thread stops serving.
class AnswerProbe {
  public:
    explicit AnswerProbe(std::function<void()> ask);
    ~AnswerProbe();
    AnswerProbe(const AnswerProbe&) = delete;
    AnswerProbe& operator=(const AnswerProbe&) = delete;
    int longestWaitMs() const;
    // Lets the probe end. The call it has out is carried out by the UI thread, so the caller,
    // on that thread, turns its loop with `serve` until the probe is done.
    void stop(const std::function<void()>& serve);

  private:
    void run();
    std::function<void()> ask_;
    std::atomic<bool> stopping_{false}, done_{false};
    std::atomic<long long> askedAtMs_{-1}; // since the probe started; -1 while none is out
    std::atomic<int> longest_{0};
    std::chrono::steady_clock::time_point start_;
    std::thread thread_;
};

// Ends the process with a message when a row is still running after limitMs: a player that
// froze for good would otherwise hold the run until CTest's own timeout.
class Watchdog {
  public:
    Watchdog(std::string row, int limitMs);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    void step(std::string what); // named in the message

  private:
    std::string row_, step_;
    std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Milliseconds that `work` took.
int timedMs(const std::function<void()>& work);

} // namespace reliability
