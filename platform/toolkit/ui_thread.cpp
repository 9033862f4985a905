// The UI thread: the application object, and calls from other threads carried out on it.
#include "accessible_links.h"
#include "default_font.h"
#include "direct/frame.h"
#include "direct/ui_paint.h"
#include "input_events.h"
#include "start_messages.h"
#include "state.h"
#include "toolkit_qt.h"
#include "window.h"
#include "work_ahead.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QStyleFactory>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace toolkit::detail {
namespace {

enum class TaskState { queued, running, done, cancelled };

struct Task {
    std::function<void()> work;
    std::atomic<TaskState> state{TaskState::queued};
};

// Cross-thread calls: one queue, served on the UI thread, and one condition variable that tells
// the callers their work is over. Kept apart from State so that its lock never meets the
// registries'.
struct CallQueue {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Task>> tasks;
    bool open = false;
    bool wakePosted = false; // a serveCalls is queued on the UI thread and will take new tasks
    std::thread::id uiThread;
    QObject* receiver = nullptr; // lives on the UI thread
    std::uint64_t served = 0;    // UI thread only
    std::atomic<bool> wake{false};
    std::atomic<QAbstractEventDispatcher*> dispatcher{nullptr}; // the UI thread's, never freed
};

CallQueue& calls() {
    static auto* queue = new CallQueue; // never destroyed: other threads may call during exit
    return *queue;
}

using Clock = std::chrono::steady_clock;

// Other events get their turn too: a thread that calls without pause must not starve the
// window's painting and input.
constexpr auto servingSlice = std::chrono::milliseconds(5);

// Carries out the queued calls, in order, until the queue is empty or the slice is over.
void serveCalls() {
    auto& q = calls();
    const auto sliceEnd = Clock::now() + servingSlice;
    std::unique_lock lock(q.mutex);
    q.wakePosted = false;
    while (!q.tasks.empty()) {
        if (Clock::now() >= sliceEnd) {
            if (!q.wakePosted) {
                q.wakePosted = true;
                QMetaObject::invokeMethod(q.receiver, &serveCalls, Qt::QueuedConnection);
            }
            return;
        }
        auto task = q.tasks.front();
        q.tasks.pop_front();
        task->state = TaskState::running;
        lock.unlock();
        task->work(); // may run a nested loop, which serves calls that come meanwhile
        lock.lock();
        ++q.served;
        task->state = TaskState::done; // under the lock: a waiter between test and wait sees it
        // Woken with the lock let go, the waiter does not wake only to find it held.
        lock.unlock();
        q.finished.notify_all();
        lock.lock();
    }
}

} // namespace

State& state() {
    static auto* s = new State; // never destroyed, see calls()
    return *s;
}

bool isUiThread() {
    auto& q = calls();
    std::lock_guard lock(q.mutex);
    return q.uiThread == std::this_thread::get_id();
}

bool callOnUi(const std::function<void()>& work) {
    auto& q = calls();
    std::unique_lock lock(q.mutex);
    if (q.uiThread == std::this_thread::get_id()) {
        lock.unlock();
        if (!state().app) return false;
        work();
        return true;
    }
    if (!q.open || !q.receiver) return false;
    auto task = std::make_shared<Task>();
    task->work = work;
    q.tasks.push_back(task);
    // One wake-up for all the tasks that come before the UI thread takes them.
    const bool post = !q.wakePosted;
    q.wakePosted = true;
    lock.unlock();
    // Posted with the lock let go: the UI thread it wakes takes the lock at once. A turn of
    // serveCalls that runs before this arrives takes the task already, and this one then
    // finds nothing to do.
    if (post) QMetaObject::invokeMethod(q.receiver, &serveCalls, Qt::QueuedConnection);
    lock.lock();
    q.finished.wait(lock, [&] {
        const auto now = task->state.load();
        return now == TaskState::done || now == TaskState::cancelled;
    });
    return task->state == TaskState::done;
}

void closeCrossThreadCalls() {
    auto& q = calls();
    {
        std::lock_guard lock(q.mutex);
        q.open = false;
        for (auto& task : q.tasks)
            task->state = TaskState::cancelled;
        q.tasks.clear();
    }
    q.finished.notify_all();
}

void openCrossThreadCalls() {
    auto& q = calls();
    std::lock_guard lock(q.mutex);
    q.open = true;
}

std::uint64_t callsServed() {
    return calls().served;
}

void raiseWake() {
    auto& q = calls();
    // The flag first: a wait that tests it before the wake-up below still finds it set.
    q.wake.store(true);
    if (auto* dispatcher = q.dispatcher.load()) dispatcher->wakeUp();
}

bool wakeRaised() {
    return calls().wake.load();
}

void takeWake() {
    calls().wake.store(false);
}

namespace {
void createApplication() {
    static int argc = 1;
    static char name[] = "radio";
    static char* argv[] = {name, nullptr};
    auto& s = state();
    quietenStartMessages();
    {
        // fontconfig reads its files while the application object is made; the reader is
        // joined before the first font is set.
        const auto fontConfiguration = readFontConfigurationAhead();
        s.app = makeApplication(argc, argv);
    }
    makeLinksAccessible();
    s.sessionBusAhead = connectSessionBusAhead();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(defaultGuiFont());
    // Titles are the program's alone. With a display name set, Qt adds it to titles that do not
    // end with it (every title ends with the empty one) and leaves an empty (null) title empty;
    // without, it puts the application's name into an empty title.
    QGuiApplication::setApplicationDisplayName(QString(""));
    auto& q = calls();
    std::lock_guard lock(q.mutex);
    q.uiThread = std::this_thread::get_id();
    q.receiver = new QObject; // owned by the application's lifetime, never deleted
    q.dispatcher = QAbstractEventDispatcher::instance();
}
} // namespace

} // namespace toolkit::detail

namespace toolkit {

void initialise() {
    auto& s = detail::state();
    if (!s.app) detail::createApplication();
    detail::openCrossThreadCalls();
}

void releaseAll() {
    detail::callOnUi([] {
        auto& s = detail::state();
        if (s.sessionBusAhead.joinable()) s.sessionBusAhead.join();
        detail::closeCrossThreadCalls();
        auto windows = s.windows;
        for (auto& [number, window] : windows)
            closeWindow(number);
        auto controls = s.controls;
        for (auto& [number, control] : controls)
            detail::releaseControl(number);
        s.fonts.clear();
        s.events.clear();
        s.lastWindow = -1;
        std::lock_guard lock(s.imagesMutex);
        s.images.clear();
        ++s.imagesGeneration;
    });
}

bool runTogether(const std::function<void()>& work) {
    return detail::callOnUi([&] { detail::showAfter(work); });
}

bool runFrame(const std::function<void()>& work) {
    return detail::runFrame(work);
}

namespace qt {
void runOnUiThread(const std::function<void()>& work) {
    detail::callOnUi(work);
}
} // namespace qt

} // namespace toolkit
