// One start-up of the web player, as main() does it, then the wait until both views have
// loaded. Prints milliseconds: to the window shown, to both views loaded; and the wall-clock
// time of the end (ns since the epoch) so that a caller can add the time before main().
#include "controls.h"
#include "folder.h"
#include "page.h"
#include "pages.h"
#include "shutdown.h"
#include "startup.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <chrono>
#include <cstdio>

int main() {
    using namespace webplayer;
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const auto ms = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    };

    // The player page of an earlier run, naming nothing to play: no network.
    const std::string programFile = text::programFilePath();
    text::replaceFile(folderOf(programFile) + playerPageName(), playerPage(fixedPageLines(), ""));

    initialisePlatform();
    startPlayer(programFile);
    const double shown = ms();
    const bool indicator = webview::waitUntilLoaded(control::indicatorView, 10000);
    const bool page = webview::waitUntilLoaded(control::playerView, 10000);
    const double loaded = ms();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("shown_ms %.1f loaded_ms %.1f end_ns %lld %s\n", shown, loaded,
                static_cast<long long>(std::chrono::nanoseconds(now).count()),
                indicator && page ? "ok" : "not-loaded");
    releasePlayer();
    return indicator && page ? 0 : 1;
}
