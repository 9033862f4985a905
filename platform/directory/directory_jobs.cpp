// A search and a click report are each a job on a thread of its own, with its own loop.
#include "directory.h"
#include "job_thread.h"
#include "server_search.h"

#include <mutex>

namespace directory {

// The search's thread writes `result` under `lock`. `thread` is declared last, so it is destroyed
// first and joined while the other two still exist.
struct Search::Job {
    mutable std::mutex lock;
    Result result;
    std::unique_ptr<JobThread> thread;
};

Search::Search(const Settings& settings, const std::string& name, std::function<void()> finished)
    : job_(std::make_shared<Job>()) {
    // A raw Job pointer is enough, because the thread is joined before the Job goes. The settings
    // and the name are copied, as the caller's may be gone by the time the thread reads them.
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
    // The flag is set only after the work has stored its result, so past this line the result is
    // complete.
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
