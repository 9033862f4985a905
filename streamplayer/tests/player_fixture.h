#pragma once
// The player as a user meets it: start-up in a fresh working folder, then clicks through the
// toolkit and turns of the real event loop.
#include "controls.h"
#include "event_loop.h"
#include "startup.h"
#include "state.h"
#include "test_support.h"

#include "audio/audio.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace streamplayer::testing {

// One toolkit per test process.
class PlayerEnvironment : public ::testing::Environment {
  public:
    void SetUp() override;
};

class PlayerTest : public ::testing::Test {
  protected:
    void TearDown() override;

    // Start-up as main() runs it, without the monitor thread unless asked.
    void start(bool withMonitor = false);
    // Start-up with this settings file (UTF-8 text, written as cp1251).
    void startWithSettings(const std::string& utf8Content);

    // A click on a control, then the turn of the loop that handles it.
    void click(int control);
    // Turns of the loop until `done` holds; false when it did not within about limitMs.
    bool turnUntil(const std::function<bool()>& done, int limitMs = 5000);
    // The entries of the track list, in list order.
    std::vector<std::string> trackListEntries();

    static int activity() { return audio::activityOf(state().currentStream); }
    // Started and not paused: playing, or stalled while its first audio is on the way.
    static bool playing() {
        return activity() == audio::activity::playing || activity() == audio::activity::stalled;
    }

    TempFolder folder;
};

} // namespace streamplayer::testing
