// A search and a click report are each a job on a thread of its own, with its own loop.
#include "directory.h"
#include "server_search.h"
#include "worker_loop.h"

#include "text/cp1251.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace directory {

struct Search::Job {
    Cancellation cancellation;
    mutable std::mutex lock;
    Result result;
    std::atomic<bool> finished{false};
    std::thread thread;
};

Search::Search(const Settings& settings, const std::string& name, std::function<void()> finished)
    : job_(std::make_shared<Job>()) {
    job_->thread = std::thread([job = job_.get(), settings, utf8Name = text::cp1251ToUtf8(name),
                                finished = std::move(finished)] {
        Result result;
        {
            WorkerLoop loop(job->cancellation);
            result = searchDirectory(loop, settings, utf8Name);
        }
        {
            std::lock_guard guard(job->lock);
            job->result = std::move(result);
        }
        job->finished = true;
        if (finished && !job->cancellation.cancelled()) finished();
    });
}

Search::~Search() {
    job_->cancellation.cancel();
    job_->thread.join();
}

bool Search::finished() const {
    return job_->finished;
}

Result Search::result() const {
    if (!job_->finished) return {};
    std::lock_guard guard(job_->lock);
    return job_->result;
}

struct ClickReport::Job {
    Cancellation cancellation;
    std::atomic<bool> finished{false};
    std::thread thread;
};

ClickReport::ClickReport(const Settings& settings, const std::string& server,
                         const std::string& uuid, std::function<void()> finished)
    : job_(std::make_shared<Job>()) {
    job_->thread =
        std::thread([job = job_.get(), settings, server, uuid, finished = std::move(finished)] {
            {
                WorkerLoop loop(job->cancellation);
                reportClick(loop, settings, server, uuid);
            }
            job->finished = true;
            if (finished && !job->cancellation.cancelled()) finished();
        });
}

ClickReport::~ClickReport() {
    job_->cancellation.cancel();
    job_->thread.join();
}

bool ClickReport::finished() const {
    return job_->finished;
}

} // namespace directory
