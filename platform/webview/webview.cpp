/*
 * Lets callers drive web views by control number from whatever thread they are on. Calls hop to
 * the UI thread and look the number up afresh there, so no view pointer is kept between them.
 * Results come back through locals captured by reference, which relies on runOnUiThread finishing
 * the work before it returns. The two waits poll a view's state until it holds or the time is up.
 */
#include "webview.h"

#include "engine_setup.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_qt.h"
#include "web_view_control.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <functional>
#include <thread>

namespace webview {
namespace {

WebViewControl* viewOf(int number) {
    // The cast gives null for a control of another kind too, so such a number counts as having no
    // web view.
    return qobject_cast<WebViewControl*>(toolkit::qt::controlWidget(number));
}

// Runs `work` on the view on the UI thread; nothing when there is no such web view.
void withView(int number, const std::function<void(WebViewControl&)>& work) {
    toolkit::qt::runOnUiThread([&] {
        if (auto* view = viewOf(number)) work(*view);
    });
}

bool onUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Serves events without user input until `done` holds (checked on the UI thread).
bool serveUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    auto finished = [&] {
        bool result = false;
        toolkit::qt::runOnUiThread([&] { result = done(); });
        return result;
    };
    // Off the UI thread, only the check hops over; the sleep between checks leaves that thread
    // free to load the page.
    if (!onUiThread()) {
        while (!finished()) {
            if (clock.elapsed() >= timeoutMs) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // On the UI thread a sleep would hold up the very events being waited for, so they are served
    // between checks. The condition is tested before the clock, so a limit of 0 still gets one
    // check.
    while (!done()) {
        if (clock.elapsed() >= timeoutMs) return false;
        toolkit::serveWithoutInput(5); // the toolkit's own wait, not a loop object a turn
    }
    return true;
}

} // namespace

void createWebView(int number, int x, int y, int width, int height, const std::string& address,
                   std::uint32_t /*option: one engine serves both choices*/, PageScripts scripts) {
    toolkit::qt::runOnUiThread([&] {
        QWidget* parent = toolkit::qt::parentForNewControl();
        if (!parent) return;
        guardProcessEnd();
        auto* view = new WebViewControl(parent, scripts == PageScripts::allowed);
        view->setGeometry(x, y, width, height);
        toolkit::qt::registerControl(number, view);
        view->show();
        // An empty address starts no load, so loaded() stays false and a wait on this view runs to
        // its limit.
        view->goTo(address);
    });
}

void goTo(int number, const std::string& address) {
    withView(number, [&](WebViewControl& view) { view.goTo(address); });
}

// The view is marked as not loaded before this returns, so a wait that follows cannot be satisfied
// by the earlier load.
void reload(int number) {
    withView(number, [](WebViewControl& view) { view.reloadPage(); });
}

void stop(int number) {
    withView(number, [](WebViewControl& view) { view.stopPage(); });
}

void showFailure(int number, const std::string& reason) {
    withView(number, [&](WebViewControl& view) { view.showFailure(reason); });
}

void setTitleNotice(int number, TitleNotice notice) {
    withView(number,
             [&](WebViewControl& view) { view.standIn().setTitleNotice(std::move(notice)); });
}

std::string currentAddress(int number) {
    std::string address;
    withView(number, [&](WebViewControl& view) { address = view.address(); });
    return address;
}

bool isWebView(int number) {
    bool known = false;
    toolkit::qt::runOnUiThread([&] { known = viewOf(number) != nullptr; });
    return known;
}

// True means the load is over, not that it succeeded: a failed load counts as loaded as well.
bool waitUntilLoaded(int number, int timeoutMs) {
    if (!isWebView(number)) return false;
    return serveUntil(
        [number] {
            auto* view = viewOf(number);
            return view && view->loaded();
        },
        timeoutMs);
}

bool waitForPlayer(int number, int timeoutMs) {
    if (!isWebView(number)) return false;
    return serveUntil(
        [number] {
            // Looked up on each check, since the view may go away during the wait, which then ends
            // in false at the limit.
            auto* view = viewOf(number);
            return view && view->loaded() && view->standIn().settled();
        },
        timeoutMs);
}

audio::Handle playingStream(int number) {
    audio::Handle handle = 0;
    withView(number, [&](WebViewControl& view) { handle = view.standIn().stream(); });
    return handle;
}

int displayFrames(int number) {
    int frames = 0;
    withView(number, [&](WebViewControl& view) { frames = view.displayFrames(); });
    return frames;
}

std::string playerStatus(int number) {
    std::string status;
    withView(number, [&](WebViewControl& view) { status = view.standIn().status(); });
    return status;
}

} // namespace webview
