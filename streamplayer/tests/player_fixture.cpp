#include "player_fixture.h"

#include <chrono>

namespace streamplayer::testing {

void PlayerEnvironment::SetUp() {
    toolkit::initialise();
}

void PlayerTest::TearDown() {
    audio::freeStream(state().currentStream);
    toolkit::replaceFileDialog({});
    closeSettings();
}

void PlayerTest::start(bool withMonitor) {
    resetState();
    startPlayer(StartOptions{.startMonitor = withMonitor});
}

void PlayerTest::startWithSettings(const std::string& utf8Content) {
    writeFile("vol.pcs", cp(utf8Content));
    start();
}

void PlayerTest::click(int control) {
    toolkit::clickControl(control);
    runTurn(10);
}

bool PlayerTest::turnUntil(const std::function<bool()>& done, int limitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        runTurn(10);
    }
    return true;
}

std::vector<std::string> PlayerTest::trackListEntries() {
    std::vector<std::string> entries;
    const int selected = toolkit::listSelection(control::trackList);
    for (int i = 0; i < toolkit::listCount(control::trackList); ++i) {
        toolkit::listSelect(control::trackList, i);
        entries.push_back(toolkit::listSelectedText(control::trackList));
    }
    toolkit::listSelect(control::trackList, selected);
    return entries;
}

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new PlayerEnvironment);
} // namespace

} // namespace streamplayer::testing
