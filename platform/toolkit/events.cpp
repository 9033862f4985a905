// The event wait: queued toolkit events first, then the Qt event loop until one arrives.
#include "state.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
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
// Sleeps in the system's wait until something arrives, never polls; returns after timeoutMs
// (-1: never) or, when `untilEvent`, as soon as a toolkit event is queued.
void serve(int timeoutMs, QEventLoop::ProcessEventsFlags flags, bool untilEvent) {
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
    // The single-shot timer turns inactive when it fires, which also ends the dispatcher's wait.
    while (!(untilEvent && !events.empty()) && (timeoutMs < 0 || timer.isActive()))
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
    serve(timeoutMs, QEventLoop::AllEvents, true);
    if (s.events.empty()) return {};
    return takeEvent();
}

void serveWithoutInput(int timeoutMs) {
    auto& s = state();
    if (!isUiThread() || !s.app) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return;
    }
    serve(std::max(timeoutMs, 0), QEventLoop::ExcludeUserInputEvents, false);
}

namespace detail {
void serveUntil(const std::function<bool()>& done) {
    const bool serving = isUiThread() && state().app;
    while (!done()) {
        if (serving) {
            serve(2, QEventLoop::ExcludeUserInputEvents, false);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}
} // namespace detail

} // namespace toolkit
