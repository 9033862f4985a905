// The event wait: queued toolkit events first, then the Qt event loop until one arrives.
#include "state.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace toolkit::detail {

void postEvent(const Event& event) {
    auto& s = state();
    s.events.push_back(event);
    if (s.waiting) s.waiting->quit();
}

void postControlEvent(int control, int type) {
    auto* c = findControl(control);
    if (!c || c->kind == Kind::foreign) return;
    postEvent(Event{eventKind::control, c->window, control, type});
}

namespace {
// Runs the Qt event loop for at most timeoutMs (-1: until quit); sleeps in the system's wait,
// never polls.
void runLoop(QEventLoop& loop, int timeoutMs, QEventLoop::ProcessEventsFlags flags) {
    QTimer timer;
    if (timeoutMs >= 0) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
    }
    loop.exec(flags);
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
    QEventLoop loop;
    QEventLoop* outer = s.waiting;
    s.waiting = &loop;
    runLoop(loop, timeoutMs, QEventLoop::AllEvents);
    s.waiting = outer;
    if (s.events.empty()) return {};
    return takeEvent();
}

void serveWithoutInput(int timeoutMs) {
    auto& s = state();
    if (!isUiThread() || !s.app) {
        if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return;
    }
    QEventLoop loop;
    runLoop(loop, std::max(timeoutMs, 0), QEventLoop::ExcludeUserInputEvents);
}

namespace detail {
void serveUntil(const std::function<bool()>& done) {
    const bool serving = isUiThread() && state().app;
    while (!done()) {
        if (serving) {
            QEventLoop loop;
            runLoop(loop, 2, QEventLoop::ExcludeUserInputEvents);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}
} // namespace detail

} // namespace toolkit
