// The indicator pages show what is heard: bars for a loud tone, nothing for silence, after
// "Стоп", for a station that fails and for a stream that ends. Read from the window's pixels.
#include "audio/audio.h"
#include "controls.h"
#include "support.h"
#include "support/stream_server.h"
#include "support/test_media.h"
#include "text/cp1251.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"
#include "window_style.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace webplayer {
namespace {

// The indicator view on the window.
constexpr int viewX = style::indicatorX, viewY = style::indicatorY;
constexpr int viewWidth = style::indicatorWidth, viewHeight = style::indicatorHeight;
constexpr int waitMs = 20000; // generous for a loaded machine; never reached when healthy

using testing::serveUntil;

// The indicator view's pixels, row after row.
std::vector<std::uint32_t> viewPixels() {
    int width = 0, height = 0;
    auto pixels = toolkit::grabWindow(window::player, width, height);
    std::vector<std::uint32_t> view;
    for (int y = viewY; y < std::min(height, viewY + viewHeight); ++y)
        for (int x = viewX; x < std::min(width, viewX + viewWidth); ++x)
            view.push_back(pixels[std::size_t(y) * width + x]);
    return view;
}

// Pixels of the view in a colour of their own: lit segments, cells and traces. The pages' dark
// cells and grey labels have none.
int litPixels() {
    int lit = 0;
    for (std::uint32_t p : viewPixels()) {
        int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
        int hi = std::max({r, g, b}), lo = std::min({r, g, b});
        if (hi - lo > 80 || lo > 200) ++lit;
    }
    return lit;
}

constexpr int barsUp = 300; // a loud tone lights several columns' lower segments at least

std::string stream(double amplitude) {
    return radiotest::sineWav(20, 440, 44100, 2, amplitude);
}

radiotest::StreamOptions wav(double amplitude) {
    radiotest::StreamOptions o;
    o.contentType = "audio/wav";
    o.metaint = 0;
    o.bytesPerSecond = 44100 * 4;
    o.burstBytes = 44100 * 4;
    o.body = stream(amplitude);
    return o;
}

// How a station is started: a station link (the indicator page) or "Загрузить" with the
// address typed in (the alternate indicator page).
struct Start {
    const char* name;
    int link; // control::load: the typed address
};

void PrintTo(const Start& s, std::ostream* out) {
    *out << s.name;
}

class Display : public testing::ProgramTest, public ::testing::WithParamInterface<Start> {
  protected:
    // Station 36 is "KISS FM" on 127.0.0.1:8000.
    radiotest::StreamServer server{8000};
    const std::string path = "/kissfm.mp3";

    void play() {
        const Start& s = GetParam();
        if (s.link == control::load)
            toolkit::setText(control::addressEntry, "  " + server.url(path) + "\"");
        ASSERT_EQ(click(s.link), Next::carryOn);
    }
    void playTone(double amplitude = 0.9) {
        server.addStream(path, wav(amplitude));
        audio::Handle before = webview::playingStream(control::playerView);
        play();
        ASSERT_TRUE(serveUntil(
            [&] {
                audio::Handle now = webview::playingStream(control::playerView);
                return now != 0 && now != before;
            },
            waitMs))
            << webview::playerStatus(control::playerView);
    }
    bool showsBars() {
        return serveUntil([] { return litPixels() >= barsUp; }, waitMs);
    }
    // Dark, and it stays so for a second; with `fed` false nothing is handed to the page
    // meanwhile.
    bool staysFlat(bool fed) {
        if (!serveUntil([] { return litPixels() == 0; }, waitMs)) return false;
        int frames = webview::displayFrames(control::indicatorView);
        for (int i = 0; i < 10; ++i) {
            testing::serve(100);
            if (litPixels() != 0) return false;
        }
        return fed || webview::displayFrames(control::indicatorView) == frames;
    }
};

TEST_P(Display, BarsRiseForAToneAndLieFlatForSilence) {
    playTone();
    EXPECT_TRUE(showsBars()) << litPixels();
    playTone(0.0);
    EXPECT_TRUE(staysFlat(true)) << litPixels();
    EXPECT_NE(webview::playingStream(control::playerView), 0u);
    playTone();
    EXPECT_TRUE(showsBars()) << litPixels();
}

TEST_P(Display, StopLeavesTheIdlePageStill) {
    playTone();
    ASSERT_TRUE(showsBars()) << litPixels();
    ASSERT_EQ(click(control::stop), Next::carryOn);
    ASSERT_TRUE(serveUntil(
        [] {
            return webview::playingStream(control::playerView) == 0 &&
                   webview::waitUntilLoaded(control::indicatorView, 100);
        },
        waitMs));
    testing::serve(300);
    auto shown = viewPixels();
    int frames = webview::displayFrames(control::indicatorView);
    testing::serve(1000);
    EXPECT_TRUE(viewPixels() == shown);
    EXPECT_EQ(webview::displayFrames(control::indicatorView), frames);
}

TEST_P(Display, AStationThatFailsShowsNothingAndSaysWhy) {
    playTone();
    ASSERT_TRUE(showsBars()) << litPixels();
    server.setRefusing(true);
    play();
    EXPECT_TRUE(staysFlat(false)) << litPixels();
    EXPECT_TRUE(serveUntil(
        [] {
            return webview::playerStatus(control::playerView) ==
                   std::string("Ошибка: отказ сервера");
        },
        waitMs))
        << webview::playerStatus(control::playerView);
}

TEST_P(Display, AStreamThatEndsClearsThePage) {
    audio::setReconnectWindow(500);
    playTone();
    ASSERT_TRUE(showsBars()) << litPixels();
    server.setRefusing(true);
    server.dropConnections();
    EXPECT_TRUE(staysFlat(false)) << litPixels();
    audio::setReconnectWindow(30000);
}

const Start starts[] = {
    {"indicator_page_by_a_station_link", control::firstStation + 5},
    {"alternate_page_by_load", control::load},
};

INSTANTIATE_TEST_SUITE_P(Pages, Display, ::testing::ValuesIn(starts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace webplayer
