// toolkit_bench [cycles N] [pause MS] [together 0|1|2] [idle SECONDS] [shown 0|1]
// cycles: a second thread runs N display-style cycles (a small image drawn anew and handed to
//   each of a row of image controls, one wide strip image, two text sets), each with a pause
//   (default 50 ms), while the UI thread waits for events as a program's loop does; prints the
//   median and 90th percentile cycle time and the process's CPU over the cycles.
// together: 2 (the default) shows each cycle's pictures as one frame (runFrame) and sets the
//   texts after it, as the stream player's display does; 1 hands the whole cycle over as one
//   burst (runTogether); 0 makes every drawing step and control change a call of its own.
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

// The bench's own window, of the size and the amount of drawing of a display: a row of narrow
// columns (one scratch image drawn anew for each), a wide strip and two labels.
constexpr int windowWidth = 410, windowHeight = 230;
constexpr int columnImage = 0, stripImage = 1;
constexpr int columnCount = 43, columnWidth = 8, columnHeight = 70, columnPitch = 9;
constexpr int columnsLeft = 12, columnsTop = 20, columnStripe = 4; // a dark row every 4
constexpr int firstColumnControl = 100, stripControl = 200, textLabel = 201, countLabel = 202;
constexpr int stripWidth = 385, stripHeight = 9, stripLength = 380, stripStep = 8;
constexpr Colour background = rgb(20, 20, 20), ink = rgb(200, 120, 40), dark = rgb(0, 0, 0);

void buildWindow() {
    openWindow(0, 0, 0, windowWidth, windowHeight, "bench",
               windowOption::fixedTitle | windowOption::centre);
    createImage(columnImage, columnWidth, columnHeight);
    createImage(stripImage, stripWidth, stripHeight);
    createImageControl(stripControl, columnsLeft, columnsTop + columnHeight + 6, stripImage);
    for (int k = 0; k < columnCount; ++k)
        createImageControl(firstColumnControl + k, columnsLeft + columnPitch * k, columnsTop,
                           columnImage);
    createLabel(textLabel, 120, 4, 270, 15, "");
    createLabel(countLabel, 320, 110, 45, 15, "00:00");
}

void drawPictures(int turn) {
    for (int k = 0; k < columnCount; ++k) {
        const int height = (turn + k * 5) % (columnHeight + 1);
        beginDrawing(columnImage);
        fillBox(columnImage, 0, 0, columnWidth, columnHeight, background);
        fillBox(columnImage, 0, columnHeight - height, columnWidth, height, ink);
        for (int y = columnHeight - columnStripe; y >= 0; y -= columnStripe)
            drawLine(columnImage, 0, y, columnWidth, y, dark);
        endDrawing(columnImage);
        setControlImage(firstColumnControl + k, columnImage);
    }
    const int length = turn * 7 % (stripLength + 1);
    beginDrawing(stripImage);
    for (const int top : {0, 6}) {
        fillBox(stripImage, 0, top, stripLength, 3, background);
        fillBox(stripImage, 0, top, length, 3, ink);
    }
    for (int x = stripLength - stripStep; x >= 0; x -= stripStep)
        drawLine(stripImage, x, 0, x, stripHeight, dark);
    endDrawing(stripImage);
    setControlImage(stripControl, stripImage);
}

void setTexts(int turn) {
    setText(textLabel, "     A line of text that changes now and then     ");
    setText(countLabel, std::to_string(turn / 60) + ":" + std::to_string(turn % 60));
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

void cycle(int turn) {
    drawPictures(turn);
    setTexts(turn);
}

// How a cycle reaches the UI thread (the `together` option).
enum class Handover { everyCall = 0, oneBurst = 1, frameThenTexts = 2 };

void benchCycles(int count, int pauseMs, Handover handover) {
    const Cpu before = cpuSeconds();
    const auto start = Clock::now();
    std::vector<double> micros;
    micros.reserve(std::size_t(count));
    std::atomic<bool> done{false};
    std::thread monitor([&] {
        for (int turn = 0; turn < count; ++turn) {
            const auto cycleStart = Clock::now();
            if (handover == Handover::frameThenTexts) {
                runFrame([&] { drawPictures(turn); });
                setTexts(turn);
            } else if (handover == Handover::oneBurst) {
                runTogether([&] { cycle(turn); });
            } else {
                cycle(turn);
            }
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
    static const char* const handovers[] = {"", " (one burst)", " (one frame, then the texts)"};
    std::printf("display cycle%s: %d cycles, pause %d ms, median %.1f us, p90 %.1f us, min %.1f us;"
                " CPU %.3f %% of one core\n",
                handovers[static_cast<int>(handover)], count, pauseMs, micros[micros.size() / 2],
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
    bool shown = true;
    Handover handover = Handover::frameThenTexts; // the stream player's path
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "cycles")) cycles = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "pause")) pause = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "together"))
            handover = static_cast<Handover>(std::clamp(std::atoi(argv[i + 1]), 0, 2));
        if (!std::strcmp(argv[i], "idle")) idle = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "shown")) shown = std::atoi(argv[i + 1]) != 0;
    }
    initialise();
    buildWindow();
    if (shown) showWindow(0);
    if (cycles > 0) benchCycles(cycles, pause, handover);
    if (idle > 0) benchIdle(idle);
    releaseAll();
    return 0;
}
