// toolkit_bench [cycles N] [pause MS] [together 0|1] [idle SECONDS] [shown 0|1]
// cycles: a second thread runs N monitor-style cycles (an 8 x 70 image drawn and handed to 43
//   image controls, one 385 x 9 image, two text sets), each followed by a pause as the
//   monitor's (default 50 ms), while the UI thread waits for events as the player's loop does;
//   prints the median and 90th percentile cycle time and the process's CPU over the cycles.
// together: 1 hands each cycle over as one burst (runTogether), as the stream player does;
//   0 (the default) makes every drawing step and control change a call of its own.
// idle: the UI thread loops on waitEvent(10) with no input; prints the CPU used as a share of
//   one core (user + system time from getrusage over wall time).
#include "toolkit/toolkit.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace toolkit;
using Clock = std::chrono::steady_clock;

void buildPlayerLikeWindow() {
    openWindow(0, 0, 0, 410, 230, "bench", 0xCA0001);
    createImage(0, 8, 70);
    createImage(2, 385, 9);
    createImageControl(302, 15, 96, 2);
    for (int k = 0; k <= 42; ++k)
        createImageControl(303 + k, 10 + 9 * k, 22, 0);
    createLabel(230, 120, 8, 270, 15, "");
    createLabel(233, 318, 111, 45, 15, "00:00");
}

void cycle(int turn) {
    for (int k = 0; k <= 42; ++k) {
        const int height = (turn + k * 5) % 71;
        beginDrawing(0);
        fillBox(0, 0, 0, 8, 70, rgb(17, 17, 17));
        fillBox(0, 0, 70 - height, 8, height, rgb(1, 72, 187));
        for (int j = 0; j <= 21; ++j)
            drawLine(0, 0, 66 - 4 * j, 8, 66 - 4 * j, rgb(0, 0, 0));
        endDrawing(0);
        setControlImage(303 + k, 0);
    }
    const int length = turn * 7 % 381;
    beginDrawing(2);
    fillBox(2, 0, 0, 380, 3, rgb(17, 17, 17));
    fillBox(2, 0, 0, length, 3, rgb(53, 246, 12));
    fillBox(2, 0, 6, 380, 3, rgb(17, 17, 17));
    fillBox(2, 0, 6, length, 3, rgb(53, 246, 12));
    for (int i = 0; i <= 100; ++i)
        drawLine(2, 372 - 8 * i, 0, 372 - 8 * i, 9, rgb(0, 0, 0));
    endDrawing(2);
    setControlImage(302, 2);
    setText(230, "     Artist - Title of the song playing now     ");
    setText(233, std::to_string(turn / 60) + ":" + std::to_string(turn % 60));
}

struct Cpu {
    double user = 0, system = 0;
};

Cpu cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

void benchCycles(int count, int pauseMs, bool together) {
    const Cpu before = cpuSeconds();
    const auto start = Clock::now();
    std::vector<double> micros;
    micros.reserve(std::size_t(count));
    std::atomic<bool> done{false};
    std::thread monitor([&] {
        for (int turn = 0; turn < count; ++turn) {
            const auto cycleStart = Clock::now();
            if (together)
                runTogether([&] { cycle(turn); });
            else
                cycle(turn);
            micros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - cycleStart).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
        done = true;
    });
    while (!done)
        waitEvent(10);
    monitor.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const Cpu after = cpuSeconds();
    const double cpu = after.user - before.user + after.system - before.system;
    std::sort(micros.begin(), micros.end());
    std::printf("monitor cycle%s: %d cycles, pause %d ms, median %.1f us, p90 %.1f us, min %.1f us;"
                " CPU %.3f %% of one core\n",
                together ? " (one burst)" : "", count, pauseMs, micros[micros.size() / 2],
                micros[micros.size() * 9 / 10], micros.front(), 100.0 * cpu / wall);
}

void benchIdle(double seconds) {
    int turns = 0;
    const Cpu before = cpuSeconds();
    const auto start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        waitEvent(10);
        ++turns;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const Cpu after = cpuSeconds();
    const double user = after.user - before.user, system = after.system - before.system;
    std::printf("idle waitEvent(10): %d turns in %.2f s, CPU %.3f s (user %.3f, system %.3f) = "
                "%.3f %% of one core\n",
                turns, wall, user + system, user, system, 100.0 * (user + system) / wall);
}

} // namespace

int main(int argc, char** argv) {
    int cycles = 200, pause = 50;
    double idle = 10.0;
    bool shown = true, together = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "cycles")) cycles = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "pause")) pause = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "together")) together = std::atoi(argv[i + 1]) != 0;
        if (!std::strcmp(argv[i], "idle")) idle = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "shown")) shown = std::atoi(argv[i + 1]) != 0;
    }
    initialise();
    buildPlayerLikeWindow();
    if (shown) showWindow(0);
    if (cycles > 0) benchCycles(cycles, pause, together);
    if (idle > 0) benchIdle(idle);
    releaseAll();
    return 0;
}
