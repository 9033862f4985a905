// Calls from another thread run on the UI thread while the caller waits; the event wait
// sleeps until an event or its time limit.
#include "fixture.h"
#include "toolkit/toolkit_qt.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace toolkit_test {
namespace {
using namespace toolkit;
using namespace std::chrono_literals;

using Threads = Toolkit;

TEST_F(Threads, ControlChangeFromAnotherThreadCompletesOnTheUiThread) {
    openPlain(0);
    createLabel(230, 0, 0, 200, 15, "");
    const auto uiThread = std::this_thread::get_id();
    std::atomic<bool> returned{false};
    std::thread::id ranOn;
    std::thread monitor([&] {
        qt::runOnUiThread([&] { ranOn = std::this_thread::get_id(); });
        setText(230, "     title     ");
        returned = true;
    });
    // Not served yet: the caller must still be waiting.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned);
    EXPECT_EQ(toolkit::text(230), "");
    detail::serveUntil([&] { return returned.load(); });
    monitor.join();
    EXPECT_EQ(ranOn, uiThread);
    EXPECT_EQ(toolkit::text(230), "     title     ");
}

TEST_F(Threads, BurstsHandedOverTogetherReturnWhileTheUiThreadWaitsForEvents) {
    openPlain(0);
    createLabel(230, 0, 0, 200, 15, "");
    const auto uiThread = std::this_thread::get_id();
    std::atomic<int> returned{0};
    std::thread monitor([&] {
        for (int turn = 1; turn <= 20; ++turn) {
            EXPECT_TRUE(runTogether([&] {
                EXPECT_EQ(std::this_thread::get_id(), uiThread);
                setText(230, std::to_string(turn));
            }));
            returned = turn;
        }
    });
    // The event loop alone carries each burst out and lets its caller go on.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (returned < 20 && std::chrono::steady_clock::now() < deadline)
        waitEvent(10);
    monitor.join();
    EXPECT_EQ(returned, 20);
    EXPECT_EQ(toolkit::text(230), "20");
}

TEST_F(Threads, ResultsComeBackToTheCallingThread) {
    openPlain(0);
    createList(2, 0, 0, 100, 100);
    listAdd(2, "a");
    listAdd(2, "b");
    listSelect(2, 1);
    auto result = std::async(std::launch::async, [] {
        return std::pair{listSelection(2), listSelectedText(2)};
    });
    detail::serveUntil([&] { return result.wait_for(0s) == std::future_status::ready; });
    const auto [index, entry] = result.get();
    EXPECT_EQ(index, 1);
    EXPECT_EQ(entry, "b");
}

TEST_F(Threads, AThreadDrawsOnItsImageWhileTheUiThreadServes) {
    openPlain(0);
    createImage(0, 8, 70);
    createImageControl(303, 10, 22, 0);
    auto done = std::async(std::launch::async, [] {
        for (int cycle = 0; cycle < 20; ++cycle) {
            beginDrawing(0);
            fillBox(0, 0, 0, 8, 70, rgb(cycle, 0, 0));
            endDrawing(0);
            setControlImage(303, 0);
        }
    });
    detail::serveUntil([&] { return done.wait_for(0s) == std::future_status::ready; });
    done.get();
    EXPECT_EQ(grabPixel(0, 12, 30), rgb(19, 0, 0));
}

TEST_F(Threads, RunWhileServingKeepsServingCallsFromOtherThreads) {
    openPlain(0);
    createLabel(233, 0, 0, 50, 15, "00:00");
    const int result = runWhileServing([] {
        setText(233, "0:05"); // would wait forever if the UI thread did not serve
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(toolkit::text(233), "0:05");
}

TEST_F(Threads, WaitEventTimesOutWithKindZero) {
    openPlain(0);
    const auto start = std::chrono::steady_clock::now();
    const Event event = waitEvent(10);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(event.kind, eventKind::none);
    EXPECT_GE(elapsed, 9ms);
    EXPECT_LT(elapsed, 5s);
}

TEST_F(Threads, WaitEventWakesForAnEventRaisedMeanwhile) {
    openPlain(0);
    createHyperlink(5, 0, 0, 50, 15, "go", 0);
    std::thread clicker([] { clickControl(5); });
    Event event;
    for (int turn = 0; turn < 500 && event.kind == eventKind::none; ++turn)
        event = waitEvent(10);
    clicker.join();
    EXPECT_TRUE(isControlEvent(event, 5, eventType::click));
}

// waitForWork has no time limit of its own: a wait that is never ended would hang the suite, so
// the process stops with a message instead.
class Watchdog {
  public:
    explicit Watchdog(const char* what) : what_(what), thread_([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        finished_.notify_all();
        thread_.join();
    }

  private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (finished_.wait_for(lock, 20s, [&] { return done_; })) return;
        std::fprintf(stderr, "waitForWork was never ended: %s\n", what_);
        std::abort();
    }
    const char* what_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

// A new window's own start-up (exposure, first paint) would end a wait by itself; these tests
// begin once it is over, so that only what they send can end the wait.
void settle() {
    serveWithoutInput(200);
}

TEST_F(Threads, WaitForWorkSleepsUntilAnotherThreadWakesIt) {
    openPlain(0);
    settle();
    Watchdog watchdog("wake-up from another thread");
    std::atomic<bool> woken{false};
    std::thread other([&] {
        std::this_thread::sleep_for(100ms);
        woken = true;
        wakeWait();
    });
    const Event event = waitForWork();
    EXPECT_TRUE(woken); // nothing else could have ended the wait
    EXPECT_EQ(event.kind, eventKind::none);
    other.join();
}

TEST_F(Threads, AWakeUpBeforeTheWaitIsKeptAndSeveralEndOneWait) {
    openPlain(0);
    settle();
    Watchdog watchdog("wake-ups raised before the wait");
    wakeWait();
    wakeWait();
    EXPECT_EQ(waitForWork().kind, eventKind::none);
    // Both were taken by that wait: the next one sleeps until a new wake-up.
    std::atomic<bool> woken{false};
    std::thread other([&] {
        std::this_thread::sleep_for(100ms);
        woken = true;
        wakeWait();
    });
    EXPECT_EQ(waitForWork().kind, eventKind::none);
    EXPECT_TRUE(woken);
    other.join();
}

TEST_F(Threads, TheAlarmEndsAWaitAndALaterOneTakesItsPlace) {
    openPlain(0);
    settle();
    Watchdog watchdog("the alarm");
    wakeWaitAfter(600000); // replaced at once: the wait below would last ten minutes
    wakeWaitAfter(100);
    EXPECT_EQ(waitForWork().kind, eventKind::none);
    // Taken off, it ends nothing: only the other thread's wake-up ends this wait.
    wakeWaitAfter(50);
    wakeWaitAfter(-1);
    std::atomic<bool> woken{false};
    std::thread other([&] {
        std::this_thread::sleep_for(300ms);
        woken = true;
        wakeWait();
    });
    EXPECT_EQ(waitForWork().kind, eventKind::none);
    EXPECT_TRUE(woken);
    other.join();
}

TEST_F(Threads, WaitForWorkGivesQueuedEventsFirst) {
    openPlain(0);
    createHyperlink(5, 0, 0, 50, 15, "go", 0);
    Watchdog watchdog("queued event");
    clickControl(5);
    requestClose(0);
    wakeWait();
    EXPECT_TRUE(isControlEvent(waitForWork(), 5, eventType::click));
    const Event close = waitForWork();
    EXPECT_EQ(close.kind, eventKind::close);
    EXPECT_EQ(close.window, 0);
}

TEST_F(Threads, WaitForWorkEndsForACallFromAnotherThread) {
    openPlain(0);
    createLabel(233, 0, 0, 50, 15, "00:00");
    settle();
    Watchdog watchdog("cross-thread call");
    std::thread monitor([] { setText(233, "0:00"); });
    const Event event = waitForWork();
    EXPECT_EQ(event.kind, eventKind::none);
    EXPECT_EQ(toolkit::text(233), "0:00"); // carried out before the wait ended
    monitor.join();
}

TEST_F(Threads, WaitForWorkReturnsInputThatArrivesWhileItSleeps) {
    openPlain(0);
    createHyperlink(5, 0, 0, 50, 15, "go", 0);
    QWidget* link = qt::controlWidget(5);
    ASSERT_NE(link, nullptr);
    settle();
    Watchdog watchdog("input");
    // Input as the window system delivers it: events for the widget, no call into the toolkit.
    std::thread user([link] {
        std::this_thread::sleep_for(50ms);
        const QPointF at(10, 7);
        const QPointF global = at;
        QCoreApplication::postEvent(link, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                          Qt::LeftButton, Qt::LeftButton,
                                                          Qt::NoModifier));
        QCoreApplication::postEvent(link,
                                    new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    });
    EXPECT_TRUE(isControlEvent(waitForWork(), 5, eventType::click));
    user.join();
}

TEST_F(Threads, ALabelThatShowsTheTextAlreadyNeedsNoHandOver) {
    openPlain(0);
    createLabel(233, 0, 0, 50, 15, "0:00");
    // Nobody serves calls here: only a text the label shows already can come back.
    auto same = std::async(std::launch::async, [] { setText(233, "0:00"); });
    if (same.wait_for(5s) != std::future_status::ready) {
        ADD_FAILURE() << "the same text waited for the UI thread";
        detail::serveUntil([&] { return same.wait_for(0s) == std::future_status::ready; });
    }
    // Written on the UI thread meanwhile: the other thread's text is handed over again.
    setText(233, "written here");
    std::atomic<bool> returned{false};
    std::thread other([&] {
        setText(233, "0:00");
        returned = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(returned);
    detail::serveUntil([&] { return returned.load(); });
    other.join();
    EXPECT_EQ(toolkit::text(233), "0:00");
}

TEST_F(Threads, ServeWithoutInputServesCalls) {
    openPlain(0);
    createLabel(1, 0, 0, 50, 15, "a");
    std::atomic<bool> returned{false};
    std::thread other([&] {
        setText(1, "b");
        returned = true;
    });
    for (int turn = 0; turn < 500 && !returned; ++turn)
        serveWithoutInput(10);
    other.join();
    EXPECT_EQ(toolkit::text(1), "b");
}

TEST_F(Threads, AfterReleaseAllCallsFromOtherThreadsReturnAtOnce) {
    openPlain(0);
    createLabel(230, 0, 0, 100, 15, "x");
    releaseAll();
    // Nobody serves now; the calls must still come back.
    auto done = std::async(std::launch::async, [] {
        for (int i = 0; i < 100; ++i) {
            setText(230, "late");
            createImage(0, 8, 70);
            beginDrawing(0);
            fillBox(0, 0, 0, 8, 70, rgb(1, 1, 1));
            endDrawing(0);
            setControlImage(303, 0);
        }
        return toolkit::text(230);
    });
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(done.get(), "");
}

TEST_F(Threads, ACallWaitingDuringReleaseAllIsLetGo) {
    openPlain(0);
    createLabel(230, 0, 0, 100, 15, "x");
    std::atomic<bool> started{false};
    auto done = std::async(std::launch::async, [&] {
        started = true;
        setText(230, "waiting");
    });
    while (!started)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    releaseAll(); // the caller is queued and never served
    ASSERT_EQ(done.wait_for(10s), std::future_status::ready);
}

} // namespace
} // namespace toolkit_test
