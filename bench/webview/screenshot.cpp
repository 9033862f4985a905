// Screenshot of a 282 x 21 player view playing a local station, the size the web player gives
// its player view: webview_screenshot <out.png> [seconds of playing first]
#include "audio/audio.h"
#include "support/player_page.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using radiotest::playerPage;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <out.png> [seconds]\n", argv[0]);
        return 2;
    }
    int seconds = argc > 2 ? std::atoi(argv[2]) : 7;
    webview::prepareWebEngine();
    toolkit::initialise();

    radiotest::StreamServer server;
    radiotest::StreamOptions options;
    options.title = text::cp("Кино - Группа крови");
    server.addStream("/live", options);
    radiotest::TempDir dir;
    std::string folder = std::string(dir.path()) + "/";
    text::replaceFile(folder + text::cp("фаил.htm"), playerPage(server.url("/live") + "\""));

    toolkit::openWindow(0, 0, 0, 282, 21, "FM radio", toolkit::windowOption::centre);
    webview::createWebView(333, 0, 0, 282, 21, "file://localhost/" + folder + text::cp("фаил.htm"));
    toolkit::showWindow(0);
    if (!webview::waitForPlayer(333, 20000) || !webview::playingStream(333)) {
        std::fprintf(stderr, "not playing: %s\n",
                     text::cp1251ToUtf8(webview::playerStatus(333)).c_str());
        return 1;
    }
    toolkit::serveWithoutInput(seconds * 1000);
    std::printf("%s\n", text::cp1251ToUtf8(webview::playerStatus(333)).c_str());
    bool saved = toolkit::saveScreenshot(0, argv[1]);
    toolkit::releaseAll();
    return saved ? 0 : 1;
}
