// What the player view shows: the bottom strip of the player's face, read from the window's
// pixels, and what display pages may not do on their own.
#include "view_fixture.h"

#include "audio/diagnostics.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

using namespace webview_test;

namespace {

bool near(toolkit::Colour c, int r, int g, int b, int tolerance = 40) {
    return std::abs(toolkit::red(c) - r) <= tolerance &&
           std::abs(toolkit::green(c) - g) <= tolerance &&
           std::abs(toolkit::blue(c) - b) <= tolerance;
}

// The strip's state lamp sits at its left end, halfway down the view.
constexpr int lampX = 6, lampY = 10;

class Face : public PlayerView {
  protected:
    bool lampShows(int r, int g, int b) {
        return eventually([&] { return near(viewPixel(lampX, lampY), r, g, b); });
    }
};

TEST_F(Face, TheStripFillsTheViewAndItsLampFollowsTheState) {
    server.addStream("/live");
    writePlayerPage(server.url("/live") + "\"");
    openPlayer();
    ASSERT_NE(webview::playingStream(playerView), 0u);
    EXPECT_TRUE(lampShows(0x3c, 0xcf, 0x4e)) << std::hex << viewPixel(lampX, lampY);
    // Its top edge is the view's first row: the page's box is placed 50 rows up.
    EXPECT_TRUE(near(viewPixel(150, 0), 0x3c, 0x3c, 0x3c, 12)) << std::hex << viewPixel(150, 0);
    EXPECT_TRUE(near(viewPixel(150, 20), 0x08, 0x08, 0x08, 16)) << std::hex << viewPixel(150, 20);

    webview::stop(playerView);
    EXPECT_TRUE(lampShows(0x77, 0x77, 0x77)) << std::hex << viewPixel(lampX, lampY);
}

TEST_F(Face, AnUnplayableAddressLightsTheErrorLamp) {
    writePlayerPage("http://127.0.0.1:1/live\"");
    openPlayer();
    EXPECT_TRUE(lampShows(0xe0, 0x40, 0x40)) << std::hex << viewPixel(lampX, lampY);
}

TEST_F(Face, WithoutTheStatusBarTheFaceStaysDark) {
    server.addStream("/live");
    writeFile(std::string("фаил.htm"),
              pageHead + "\r\n" + pageObject + "\r\n" +
                  "<param name=\"ShowStatusBar\" value=\"0\" /><param name=\"FileName\" value=\"" +
                  "\r\n" + server.url("/live") + "\"\r\n" + pageTail + "\r\n");
    openPlayer();
    EXPECT_NE(webview::playingStream(playerView), 0u);
    EXPECT_TRUE(eventually([&] {
        return near(viewPixel(lampX, lampY), 0, 0, 0, 4) && near(viewPixel(150, 0), 0, 0, 0, 4);
    }));
}

// A display page's own script colours its page by what it found out: red when the request it
// made failed, green when it got through.
constexpr int otherX = 24, otherY = 23;

bool otherViewShows(int r, int g, int b) {
    return eventually(
        [&] { return near(toolkit::grabPixel(window, otherX + 5, otherY + 5), r, g, b); });
}

TEST_F(PlayerView, DisplayPagesReachNothingOnTheNetwork) {
    std::string host = "http://127.0.0.1:" + std::to_string(server.port());
    server.addResponse("/pic.png", "image/png", "not a picture");
    // Every way a page pulls something in; when the last has failed it says so in its colour.
    writeFile(std::string("фон_11.htm"),
              "<html><head><link rel=\"stylesheet\" href=\"" + host +
                  "/style.css\"></head><body><img src=\"" + host + "/pic.png\"><iframe src=\"" +
                  host + "/frame\"></iframe><script>fetch('" + host +
                  "/fetch').then(function () { document.body.style.background = '#0f0'; }, "
                  "function () { document.body.style.background = '#f00'; });</script>"
                  "</body></html>");
    webview::createWebView(otherView, otherX, otherY, 312, 80, address(std::string("фон_11.htm")),
                           7, webview::PageScripts::allowed);
    ASSERT_TRUE(otherViewShows(255, 0, 0));
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(PlayerView, APageCannotTakeTheViewAwayToTheNetwork) {
    std::string host = "http://127.0.0.1:" + std::to_string(server.port());
    server.addResponse("/away", "text/html", "<html><body>away</body></html>");
    writeFile("leave.htm", "<html><body><a id=\"a\" href=\"" + host +
                               "/away\">x</a><script>location.href = '" + host +
                               "/away';</script></body></html>");
    std::string page = address("leave.htm");
    webview::createWebView(otherView, 24, 23, 312, 80, page, 7, webview::PageScripts::allowed);
    ASSERT_TRUE(webview::waitUntilLoaded(otherView, waitMs));
    settle(1000);
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(webview::currentAddress(otherView), page);
}

TEST_F(PlayerView, TheProgramMayStillGoToANetworkAddressButNotItsParts) {
    server.addResponse("/pic.png", "image/png", "not a picture");
    server.addResponse("/page", "text/html",
                       "<html><body>remote<img src=\"/pic.png\"><iframe src=\"/frame\"></iframe>"
                       "<script>fetch('/fetch');</script></body></html>");
    webview::createWebView(otherView, 24, 23, 312, 80, server.url("/page"));
    ASSERT_TRUE(webview::waitUntilLoaded(otherView, waitMs));
    settle(1000);
    EXPECT_NE(server.lastRequest().find("GET /page "), std::string::npos) << server.lastRequest();
}

TEST_F(PlayerView, FolderNamesAreTakenAsTheyStand) {
    server.addStream("/live");
    std::string sub = folder() + std::string("мои страницы #1 %20");
    ASSERT_TRUE(std::filesystem::create_directories(std::string(sub)));
    ASSERT_TRUE(text::replaceFile(sub + "/" + std::string("фаил.htm"),
                                  radiotest::playerPage(server.url("/live") + "\"")));
    std::string page = "file://localhost/" + sub + "/" + std::string("фаил.htm");
    webview::createWebView(playerView, 35, 108, 282, 21, page);
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    EXPECT_NE(webview::playingStream(playerView), 0u) << webview::playerStatus(playerView);
    EXPECT_EQ(webview::currentAddress(playerView), page);
}

TEST_F(PlayerView, AnOpenThatEndsAfterTheViewMovedOnIsFreed) {
    radiotest::StreamOptions slow;
    slow.burstBytes = 0;
    slow.bytesPerSecond = 2000;
    server.addStream("/slow", slow);
    server.addResponse("/slow.m3u", "audio/x-mpegurl", server.url("/slow") + "\r\n");
    writePlayerPage(server.url("/slow.m3u") + "\"");
    webview::createWebView(playerView, 35, 108, 282, 21, playerPage());
    ASSERT_TRUE(
        eventually([&] { return server.lastRequest().find("GET /slow ") != std::string::npos; }));

    writeFile("plain.htm", "<html><body></body></html>");
    webview::goTo(playerView, address("plain.htm"));
    ASSERT_TRUE(webview::waitForPlayer(playerView, waitMs));
    EXPECT_TRUE(eventually([&] {
        return server.openConnections() == 0 && audio::diagnostics::runningWorkers() == 0;
    })) << server.openConnections()
        << " " << audio::diagnostics::runningWorkers();
    EXPECT_EQ(webview::playingStream(playerView), 0u);
}

TEST_F(PlayerView, AStreamThatEndsShowsTheStoppedState) {
    radiotest::StreamOptions once;
    once.closeAfter = 48000;
    server.addStream("/short", once);
    audio::setReconnectWindow(500);
    writePlayerPage(server.url("/short") + "\"");
    openPlayer();
    ASSERT_NE(webview::playingStream(playerView), 0u);
    server.setRefusing(true);
    EXPECT_TRUE(eventually([&] { return webview::playingStream(playerView) == 0; }));
    EXPECT_EQ(webview::playerStatus(playerView), std::string("Остановлено"));
    audio::setReconnectWindow(30000);
}

} // namespace
