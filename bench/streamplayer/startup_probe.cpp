// Start-up of the whole streamplayer process: from the launch to its window being mapped on
// the X display, then closed as a window manager would close it.
//   streamplayer_startup_probe <program> [runs]
// Runs on a fresh Xvfb unless BENCH_DISPLAY=current (then on $DISPLAY). Each run starts in an
// empty working folder, so the first scan lists nothing.
#include "x_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using streamplayer::testing::ProgramRun;
using streamplayer::testing::VirtualDisplay;
using streamplayer::testing::WindowWatcher;

std::string freshFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sp-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Milliseconds from launch to the window mapped; negative when it failed.
double oneRun(const std::string& program, const std::string& display, int& exitCode) {
    const std::string folder = freshFolder();
    WindowWatcher watcher(display);
    const auto launched = Clock::now();
    ProgramRun run(program, folder, display);
    const auto window = watcher.waitForMap(20000);
    const auto mapped = Clock::now();
    if (window) watcher.requestClose(window);
    exitCode = run.wait(10000);
    std::filesystem::remove_all(folder);
    if (!window) return -1;
    return std::chrono::duration<double, std::milli>(mapped - launched).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [runs]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    std::unique_ptr<VirtualDisplay> own;
    std::string display;
    const char* choice = std::getenv("BENCH_DISPLAY");
    if (choice && std::string(choice) == "current" && std::getenv("DISPLAY")) {
        display = std::getenv("DISPLAY");
    } else {
        own = std::make_unique<VirtualDisplay>();
        display = own->name();
    }
    if (display.empty()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 1; i <= runs; ++i) {
        int code = -1;
        const double ms = oneRun(program, display, code);
        std::printf("run %2d: launch to window mapped %7.1f ms, exit code %d\n", i, ms, code);
        if (ms >= 0) times.push_back(ms);
    }
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms, best %.1f ms over %zu runs (goal < 100 ms)\n",
                times[times.size() / 2], times.front(), times.size());
    return 0;
}
