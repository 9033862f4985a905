// Whole-process figures of the web view layer, with the web player's own layout and pages:
//   webview_bench startup [rounds]  ms from opening a window with its two views to both loaded
//   webview_bench memory            resident memory of the process tree, two views, one playing
#include "process_memory.h"

#include "audio/audio.h"
#include "support/player_page.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int indicatorView = 332, playerView = 333;

using radiotest::playerPage;

// The program folder: the shipped idle page beside a freshly written player page.
struct Folder {
    radiotest::TempDir dir;
    std::string path = std::string(dir.path()) + "/";

    explicit Folder(const std::string& addressLine) {
        auto idle =
            text::readWholeFile(std::string(RADIO_PAGES_DIR) + "/" + text::cp("фон_11.htm"));
        text::replaceFile(path + text::cp("фон_11.htm"),
                          idle ? *idle : "<html><body bgcolor=black></body></html>");
        text::replaceFile(path + text::cp("фаил.htm"), playerPage(addressLine));
    }
    std::string address(const char* utf8Name) const {
        return "file://localhost/" + path + text::cp(utf8Name);
    }
};

void openPlayerWindow(const Folder& folder) {
    toolkit::openWindow(0, 0, 0, 360, 400, "FM radio", 0x10CA0001);
    webview::createWebView(indicatorView, 24, 23, 312, 80, folder.address("фон_11.htm"));
    webview::createWebView(playerView, 35, 108, 282, 21, folder.address("фаил.htm"));
    toolkit::showWindow(0);
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int startup(int rounds) {
    // A player page naming nothing playable: the figure is the views', not the network's.
    Folder folder("  http://127.0.0.1:1/live\"");
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        openPlayerWindow(folder);
        bool loaded = webview::waitUntilLoaded(indicatorView, 20000) &&
                      webview::waitUntilLoaded(playerView, 20000);
        double ms = millisecondsSince(start);
        if (!loaded) {
            std::fprintf(stderr, "round %d: not loaded\n", round);
            return 1;
        }
        times.push_back(ms);
        toolkit::closeWindow(0);
        toolkit::serveWithoutInput(200);
    }
    std::printf("first window (engine start included): %.0f ms\n", times.front());
    if (times.size() > 1) {
        std::vector<double> later(times.begin() + 1, times.end());
        std::sort(later.begin(), later.end());
        std::printf("later windows: median %.0f ms, worst %.0f ms (%zu rounds)\n",
                    later[later.size() / 2], later.back(), later.size());
    }
    return 0;
}

int memory() {
    radiotest::StreamServer server;
    server.addStream("/live");
    Folder folder("  " + server.url("/live") + "\"");
    openPlayerWindow(folder);
    if (!webview::waitForPlayer(playerView, 20000) || !webview::playingStream(playerView)) {
        std::fprintf(stderr, "not playing\n");
        return 1;
    }
    toolkit::serveWithoutInput(5000);
    auto tree = webview_bench::treeMemory(getpid());
    for (const auto& p : tree.each)
        std::printf("  %-28s RSS %6.1f MB  PSS %6.1f MB\n", p.kind.c_str(), p.rssKiB / 1024.0,
                    p.pssKiB / 1024.0);
    std::printf("processes: %d\nsummed RSS: %.1f MB\nsummed PSS: %.1f MB\n", tree.processes,
                tree.rssKiB / 1024.0, tree.pssKiB / 1024.0);
    std::printf("playing: %s\n", text::cp1251ToUtf8(webview::playerStatus(playerView)).c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "startup" && mode != "memory") {
        std::fprintf(stderr, "usage: %s startup [rounds] | memory\n", argv[0]);
        return 2;
    }
    webview::prepareWebEngine();
    toolkit::initialise();
    int result = mode == "startup" ? startup(argc > 2 ? std::atoi(argv[2]) : 10) : memory();
    toolkit::releaseAll();
    return result;
}
