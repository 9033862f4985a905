#pragma once
// A web player window with a player view, its page written into a temp folder as the web
// player writes it, and an in-test stream server on 127.0.0.1.
#include "audio/audio.h"
#include "support/player_page.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <string>

namespace webview_test {

using radiotest::pageHead;
using radiotest::pageObject;
using radiotest::pageParams;
using radiotest::pageTail;

constexpr int window = 0, playerView = 333, otherView = 332;
constexpr int waitMs = 20000; // ms; generous for a loaded CI machine, never reached when healthy

// Serves events until `done` holds; false after the limit.
inline bool eventually(const std::function<bool()>& done, int timeoutMs = waitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the engine act on anything a page may still try; used only before checking that
// something did not happen.
inline void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Toolkit and web engine, once per test process (registered in environment.cpp).
class Engine : public testing::Environment {
  public:
    void SetUp() override {
        webview::prepareWebEngine();
        toolkit::initialise();
        audio::setConnectTimeout(3000);
    }
};

class PlayerView : public testing::Test {
  protected:
    void SetUp() override {
        toolkit::openWindow(window, 0, 0, 360, 400, "FM radio", 0);
        toolkit::showWindow(window);
    }
    void TearDown() override { toolkit::closeWindow(window); }

    // The folder as the program gives it, with its trailing separator.
    std::string folder() const { return std::string(dir.path()) + "/"; }
    std::string address(const std::string& cp1251Name) const {
        return "file://localhost/" + folder() + cp1251Name;
    }
    std::string playerPage() const { return address(std::string("фаил.htm")); }

    void writePlayerPage(const std::string& addressLine) {
        writeFile(std::string("фаил.htm"), radiotest::playerPage(addressLine));
    }
    void writeFile(const std::string& cp1251Name, const std::string& content) {
        ASSERT_TRUE(text::replaceFile(folder() + cp1251Name, content));
    }

    // The view at the player's place on the window, showing the player page.
    void openPlayer() {
        webview::createWebView(playerView, 35, 108, 282, 21, playerPage(), 7);
        ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    }

    // The status strip as the page shows it is read from the window's pixels.
    toolkit::Colour viewPixel(int x, int y) { return toolkit::grabPixel(window, 35 + x, 108 + y); }

    radiotest::TempDir dir;
    radiotest::StreamServer server;
};

} // namespace webview_test
