// What the display feed hands out, and to whom: the levels and spectrum of the stream a player
// view plays go only to the program's own local pages, only while the window can be seen.
#include "view_fixture.h"

#include "support/test_media.h"
#include "toolkit/toolkit_qt.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

using namespace webview_test;

namespace {

bool near(toolkit::Colour c, int r, int g, int b) {
    return std::abs(toolkit::red(c) - r) <= 40 && std::abs(toolkit::green(c) - g) <= 40 &&
           std::abs(toolkit::blue(c) - b) <= 40;
}

// A display page that shows in its colour what reached it: red for nothing, green for a frame
// with sound in it, yellow for any object of the program's in its own world. It also holds a
// media player naming the spy server, which must never be played from such a page.
std::string displayPage(const std::string& spyAddress) {
    return "<html><body style=\"margin:0;background:#f00\">"
           "<object classid=\"CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95\">"
           "<param name=\"FileName\" value=\"" +
           spyAddress +
           "\"></object><script>"
           "if (typeof qt !== 'undefined' || typeof QWebChannel !== 'undefined')"
           " document.body.style.background = '#ff0';"
           "window.radioDisplay = function (l, r, bars) {"
           " if (Array.isArray(bars) && bars.length === 8 && Math.max.apply(null, bars) > 0)"
           "  document.body.style.background = '#0f0'; };"
           "window.radioDisplay.bars = 8;"
           "</script></body></html>";
}

enum class Where { ownFolder, otherFolder, network };

struct OriginCase {
    const char* name;
    Where where;
};

void PrintTo(const OriginCase& c, std::ostream* out) {
    *out << c.name;
}

class Feed : public PlayerView {
  protected:
    static constexpr int x = 24, y = 23;
    toolkit::Colour shown() { return toolkit::grabPixel(window, x + 150, y + 60); }
    bool shows(int r, int g, int b) {
        return eventually([&] { return near(shown(), r, g, b); });
    }
    // A station playing in the player view, and the display view on its first, own page.
    void playAndShowDisplay() {
        // Two tones in turn: the spectrum keeps changing, so frames keep coming.
        radiotest::StreamOptions changing;
        changing.body = radiotest::sineMp3(0.5, 440) + radiotest::sineMp3(0.5, 1500);
        server.addStream("/live", changing);
        writePlayerPage(server.url("/live") + "\"");
        openPlayer();
        ASSERT_NE(webview::playingStream(playerView), 0u) << webview::playerStatus(playerView);
        writeFile("display.htm", displayPage(spy.url("/own")));
        webview::createWebView(otherView, x, y, 312, 80, address("display.htm"), 7,
                               webview::PageScripts::allowed);
        ASSERT_TRUE(webview::waitUntilLoaded(otherView, waitMs));
    }
    QWidget* topWindow() { return toolkit::qt::controlWidget(otherView)->window(); }
    // Frames still handed over within about a second.
    bool fed() {
        int before = webview::displayFrames(otherView);
        settle(1000);
        return webview::displayFrames(otherView) > before;
    }

    radiotest::StreamServer spy;
};

class Origin : public Feed, public testing::WithParamInterface<OriginCase> {};

TEST_P(Origin, OnlyTheProgramsOwnPagesGetTheValuesAndNoneCanPlay) {
    playAndShowDisplay();
    ASSERT_TRUE(shows(0, 255, 0)) << std::hex << shown();
    std::string page = displayPage(spy.url("/page"));
    switch (GetParam().where) {
    case Where::ownFolder:
        writeFile("beside.htm", page);
        webview::goTo(otherView, address("beside.htm"));
        break;
    case Where::otherFolder: {
        std::string sub = folder() + "other";
        ASSERT_TRUE(std::filesystem::create_directories(std::string(sub)));
        ASSERT_TRUE(text::replaceFile(sub + "/display.htm", page));
        webview::goTo(otherView, "file://localhost/" + sub + "/display.htm");
        break;
    }
    case Where::network:
        server.addResponse("/display.htm", "text/html", page);
        webview::goTo(otherView, server.url("/display.htm"));
        break;
    }
    ASSERT_TRUE(webview::waitUntilLoaded(otherView, waitMs));
    if (GetParam().where == Where::ownFolder) {
        EXPECT_TRUE(shows(0, 255, 0)) << std::hex << shown();
    } else {
        int frames = webview::displayFrames(otherView);
        settle(1500);
        EXPECT_TRUE(near(shown(), 255, 0, 0)) << std::hex << shown();
        EXPECT_EQ(webview::displayFrames(otherView), frames);
    }
    // The display view never plays, whatever its page holds; the player view plays on.
    EXPECT_EQ(spy.connectionCount(), 0) << spy.lastRequest();
    EXPECT_EQ(webview::playingStream(otherView), 0u);
    EXPECT_NE(webview::playingStream(playerView), 0u);
}

const OriginCase originCases[] = {
    {"own_folder", Where::ownFolder},
    {"local_page_in_another_folder", Where::otherFolder},
    {"page_from_the_network", Where::network},
};

INSTANTIATE_TEST_SUITE_P(Pages, Origin, testing::ValuesIn(originCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Feed, RestsWhileTheWindowIsHiddenOrMinimised) {
    playAndShowDisplay();
    ASSERT_TRUE(shows(0, 255, 0)) << std::hex << shown();
    ASSERT_TRUE(fed());

    topWindow()->showMinimized();
    settle(300);
    EXPECT_FALSE(fed());
    topWindow()->showNormal();
    EXPECT_TRUE(eventually([&] { return fed(); }));

    topWindow()->hide();
    settle(300);
    EXPECT_FALSE(fed());
    topWindow()->show();
    EXPECT_TRUE(eventually([&] { return fed(); }));
}

TEST_F(Feed, NothingIsHandedOutOnceThePlayerStops) {
    playAndShowDisplay();
    ASSERT_TRUE(shows(0, 255, 0)) << std::hex << shown();
    webview::stop(playerView);
    settle(300);
    EXPECT_FALSE(fed());
}

} // namespace
