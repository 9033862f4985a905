// Long runs of the stream player through its own window and loop, with the display thread on:
//   soak_player stations <rounds> <address> [<address> ...]  "Load FM" to each address in turn
//   soak_player windows <rounds> [pause ms]              catalogue and About opened and closed
//   soak_player catalogue|about <rounds> [pause ms]      one of the two alone
// Prints resident memory every 100 rounds; ends through the program's own shutdown (exit 0).
#include "soak_memory.h"

#include "controls.h"
#include "event_loop.h"
#include "shutdown.h"
#include "startup.h"
#include "state.h"

#include "audio/audio.h"
#include "support/serve_until.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace streamplayer;
using Clock = std::chrono::steady_clock;

bool turnUntil(const std::function<bool()>& done, int limitMs) {
    return radiotest::serveUntil(done, limitMs, [] { runTurn(10); });
}

void turnsFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
        runTurn(10);
}

int switchStations(int rounds, const std::vector<std::string>& addresses) {
    int failed = 0;
    for (int round = 1; round <= rounds; ++round) {
        toolkit::setText(control::addressEntry, addresses[std::size_t(round) % addresses.size()]);
        toolkit::clickControl(control::loadFm);
        runTurn(10);
        const bool playing = turnUntil(
            [] {
                return audio::activityOf(state().currentStream) == audio::activity::playing &&
                       audio::positionBytes(state().currentStream) > 0;
            },
            10000);
        failed += !playing;
        turnsFor(100); // the display draws a few cycles of the new station
        soak::report(round);
    }
    return failed;
}

using Window = std::pair<int, int>; // the link that opens it, its number
const Window catalogueWindow{control::catalogueLink, window::catalogue};
const Window aboutWindow{control::aboutLink, window::about};

// Without a pause the loop never idles: the windows' short timers then wait until it does
// (see soak.sh); with one, each round ends the way a person's clicks would leave it.
int openAndCloseWindows(int rounds, const std::vector<Window>& windows, int pauseMs) {
    int failed = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& [link, window] : windows) {
            toolkit::clickControl(link);
            failed += !turnUntil([w = window] { return toolkit::isWindowVisible(w); }, 5000);
            toolkit::requestClose(window);
            failed += !turnUntil([w = window] { return !toolkit::isWindowOpen(w); }, 5000);
            turnsFor(pauseMs);
        }
        soak::report(round);
    }
    return failed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string what = argv[1];
    const int rounds = std::atoi(argv[2]);
    const int pauseMs = argc > 3 ? std::atoi(argv[3]) : 0; // windows, catalogue, about
    toolkit::initialise();
    startPlayer(); // with the display thread
    int failed = 0;
    if (what == "stations" && argc > 3)
        failed = switchStations(rounds, std::vector<std::string>(argv + 3, argv + argc));
    else if (what == "windows")
        failed = openAndCloseWindows(rounds, {catalogueWindow, aboutWindow}, pauseMs);
    else if (what == "catalogue")
        failed = openAndCloseWindows(rounds, {catalogueWindow}, pauseMs);
    else if (what == "about")
        failed = openAndCloseWindows(rounds, {aboutWindow}, pauseMs);
    else
        return 2;
    std::printf("failed rounds %d\n", failed);
    toolkit::requestClose(window::player);
    while (runTurn(10)) {
    }
    shutdownPlayer();
}
