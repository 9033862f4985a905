#pragma once
// The event loop of a directory job's own thread: Qt's network and name lookups deliver their
// results as events there, and the owner can stop the job from any thread at any moment.
#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

class QAbstractEventDispatcher;

namespace directory {

// Shared by a job's owner and its thread. cancel() wakes the thread's loop at once, so a job
// that waits on the network notices without polling.
class Cancellation {
  public:
    void cancel();
    bool cancelled() const { return cancelled_; }

  private:
    friend class WorkerLoop;
    std::atomic<bool> cancelled_{false};
    std::mutex lock_;
    QAbstractEventDispatcher* dispatcher_ = nullptr; // the job thread's, while its loop lives
};

class WorkerLoop {
  public:
    explicit WorkerLoop(Cancellation& cancellation); // on the job's thread
    ~WorkerLoop();
    WorkerLoop(const WorkerLoop&) = delete;
    WorkerLoop& operator=(const WorkerLoop&) = delete;

    // Serves this thread's events until done() holds, `limit` has passed or the job is
    // cancelled. True when done() held.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    bool cancelled() const { return cancellation_.cancelled(); }

  private:
    Cancellation& cancellation_;
    QEventLoop loop_;
};

} // namespace directory
