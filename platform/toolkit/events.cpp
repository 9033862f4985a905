// The event waits: queued toolkit events first, then the Qt event loop until one arrives.
#include "state.h"
#include "window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace toolkit::detail {

void postEvent(const Event& event) {
    auto& s = state();
    s.events.push_back(event);
    // Events are queued while the dispatcher handles input, so its processEvents returns.
}

void postControlEvent(int control, int type) {
    auto* c = findControl(control);
    if (!c || c->kind == Kind::foreign) return;
    postEvent(Event{eventKind::control, c->window, control, type});
}

namespace {
enum class Until {
    time,  // only the time limit ends the wait
    event, // or a queued toolkit event
    work,  // or a queued event, a cross-thread call carried out, or a wake-up
};

// Sleeps in the system's wait until something arrives, never polls; returns after timeoutMs
// (-1: never) or as soon as what `until` names has come.
void serve(int timeoutMs, QEventLoop::ProcessEventsFlags flags, Until until) {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    // One timer per nesting depth, kept for every wait: making a timer and a loop object
    // per turn costs more CPU than the wait itself at 100 turns a second.
    static std::vector<std::unique_ptr<QTimer>> timers;
    static std::size_t depth = 0;
    if (timers.size() <= depth) {
        timers.push_back(std::make_unique<QTimer>());
        timers.back()->setSingleShot(true);
        timers.back()->setTimerType(Qt::PreciseTimer);
    }
    QTimer& timer = *timers[depth];
    ++depth;
    if (timeoutMs >= 0) timer.start(timeoutMs);
    auto& events = state().events;
    const std::uint64_t servedBefore = callsServed();
    const auto arrived = [&] {
        if (until == Until::time) return false;
        if (!events.empty()) return true;
        return until == Until::work && (wakeRaised() || callsServed() != servedBefore);
    };
    // The single-shot timer turns inactive when it fires, which also ends the dispatcher's wait.
    // A wake-up raised after the test ends the dispatcher's wait as well.
    while (!arrived() && (timeoutMs < 0 || timer.isActive()))
        dispatcher->processEvents(flags | QEventLoop::WaitForMoreEvents);
    timer.stop();
    --depth;
}

Event takeEvent() {
    auto& events = state().events;
    Event event = events.front();
    events.pop_front();
    return event;
}
} // namespace

} // namespace toolkit::detail

namespace toolkit {
using namespace detail;

Event waitEvent(int timeoutMs) {
    auto& s = state();
    if (!isUiThread() || !s.app) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return {};
    }
    if (!s.events.empty()) return takeEvent();
    serve(timeoutMs, QEventLoop::AllEvents, Until::event);
    if (s.events.empty()) return {};
    return takeEvent();
}

Event waitForWork() {
    auto& s = state();
    if (!isUiThread() || !s.app) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // never a busy loop
        return {};
    }
    if (s.events.empty() && !wakeRaised()) serve(-1, QEventLoop::AllEvents, Until::work);
    // Whatever the wake-up stood for happened before this point, so the caller's next look
    // sees it; a later one stays raised for the next wait.
    takeWake();
    if (s.events.empty()) return {};
    return takeEvent();
}

void wakeWait() {
    raiseWake();
}

void wakeWaitAfter(int timeoutMs) {
    if (!isUiThread() || !state().app) return;
    static QTimer* alarm = [] {
        auto* timer = new QTimer; // lives as long as the application
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [] { raiseWake(); });
        return timer;
    }();
    if (timeoutMs < 0)
        alarm->stop();
    else
        alarm->start(timeoutMs);
}

void serveWithoutInput(int timeoutMs) {
    auto& s = state();
    if (!isUiThread() || !s.app) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return;
    }
    serve(std::max(timeoutMs, 0), QEventLoop::ExcludeUserInputEvents, Until::time);
}

namespace detail {
void serveUntil(const std::function<bool()>& done) {
    const bool serving = isUiThread() && state().app;
    while (!done()) {
        if (serving) {
            serve(2, QEventLoop::ExcludeUserInputEvents, Until::time);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}
} // namespace detail

void requestClose(int window) {
    callOnUi([&] {
        if (auto* w = findWindow(window)) {
            QCloseEvent event;
            QApplication::sendEvent(w, &event);
        }
    });
}

} // namespace toolkit
