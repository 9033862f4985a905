#pragma once
// The thread of one directory job (a search, a report, an icon's fetch), with its own loop.
#include "worker_loop.h"

#include <atomic>
#include <functional>
#include <thread>

namespace directory {

// What every kind of job shares: the thread, its cancellation, and the flag it sets when done.
// The thread runs `work` inside its loop, then calls `finished` unless it was cancelled.
class JobThread {
  public:
    template <class Work> JobThread(Work work, std::function<void()> finished) {
        thread_ = std::thread([this, work = std::move(work), finished = std::move(finished)] {
            {
                WorkerLoop loop(cancellation_);
                work(loop);
            }
            finished_ = true;
            if (finished && !cancellation_.cancelled()) finished();
        });
    }
    ~JobThread() {
        cancellation_.cancel();
        thread_.join();
    }
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    bool finished() const { return finished_; }

  private:
    Cancellation cancellation_;
    std::atomic<bool> finished_{false};
    std::thread thread_; // last: it starts once the members it uses are there
};

} // namespace directory
