#include "worker_loop.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace directory {

void Cancellation::cancel() {
    cancelled_ = true;
    std::lock_guard guard(lock_);
    if (dispatcher_) dispatcher_->wakeUp();
}

WorkerLoop::WorkerLoop(Cancellation& cancellation) : cancellation_(cancellation) {
    // The loop above has made this thread's dispatcher; from now on cancel() can wake it.
    std::lock_guard guard(cancellation_.lock_);
    cancellation_.dispatcher_ = QAbstractEventDispatcher::instance();
}

WorkerLoop::~WorkerLoop() {
    std::lock_guard guard(cancellation_.lock_);
    cancellation_.dispatcher_ = nullptr;
}

bool WorkerLoop::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&timedOut] { timedOut = true; });
    timer.start(limit);
    // A wake-up from cancel() that comes before the wait still ends it: the dispatcher keeps it.
    while (!done()) {
        if (timedOut || cancelled()) return false;
        loop_.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace directory
