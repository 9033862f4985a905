// The programs' side of the engine when its module cannot be found (a program copied away from
// its modules, a broken install): every call answers at once with its failure, and a wait for
// sound waits its time instead of answering at once, so a display that waits for sound in a
// loop sleeps rather than spinning a core.
#include "audio/audio.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

TEST(WithoutTheEngine, CallsFailAndAWaitForSoundTakesItsTime) {
    audio::initialise(-1, 44100);
    int failure = 0;
    EXPECT_EQ(audio::openUrl("http://127.0.0.1:9/station", &failure), 0u);
    EXPECT_EQ(failure, audio::urlFailure::unknown);
    EXPECT_EQ(audio::openFile("/nonexistent.mp3"), 0u);

    const auto start = Clock::now();
    int answers = 0;
    while (Clock::now() - start < std::chrono::milliseconds(500)) {
        EXPECT_FALSE(audio::waitForSound(100));
        ++answers;
    }
    EXPECT_LE(answers, 6) << "a wait for sound without an engine answered at once";
}

} // namespace
