// A search and a click report are each a job on a thread of its own, with its own loop.
#include "directory.h"
#include "server_search.h"
#include "worker_loop.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace directory {

// What both kinds of job share: the thread, its cancellation, and the flag it sets when done.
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

struct Search::Job {
    mutable std::mutex lock;
    Result result;
    std::unique_ptr<JobThread> thread;
};

Search::Search(const Settings& settings, const std::string& name, std::function<void()> finished)
    : job_(std::make_shared<Job>()) {
    job_->thread = std::make_unique<JobThread>(
        [job = job_.get(), settings, utf8Name = name](WorkerLoop& loop) {
            Result result = searchDirectory(loop, settings, utf8Name);
            std::lock_guard guard(job->lock);
            job->result = std::move(result);
        },
        std::move(finished));
}

Search::~Search() {
    job_->thread.reset();
}

bool Search::finished() const {
    return job_->thread->finished();
}

Result Search::result() const {
    if (!finished()) return {};
    std::lock_guard guard(job_->lock);
    return job_->result;
}

struct ClickReport::Job {
    std::unique_ptr<JobThread> thread;
};

ClickReport::ClickReport(const Settings& settings, const std::string& server,
                         const std::string& uuid, std::function<void()> finished)
    : job_(std::make_shared<Job>()) {
    job_->thread = std::make_unique<JobThread>(
        [settings, server, uuid](WorkerLoop& loop) { reportClick(loop, settings, server, uuid); },
        std::move(finished));
}

ClickReport::~ClickReport() {
    job_->thread.reset();
}

bool ClickReport::finished() const {
    return job_->thread->finished();
}

} // namespace directory
