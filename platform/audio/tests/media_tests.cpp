// Damaged, empty, lying and non-media files through the audio engine as the player uses it:
// open, play, measure everything the display asks for, free. Each either fails to open or
// plays to its end; nothing crashes or hangs, and the engine plays a good file afterwards.
#include "hostile_media.h"

#include "audio/audio.h"
#include "support/temp_dir.h"
#include "support/test_media.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace reliability {
namespace {

using Clock = std::chrono::steady_clock;

// Every measurement the monitor thread and the playback step make, all failing harmlessly.
void measureAll(audio::Handle h) {
    std::vector<float> spectrum(1024, -1.0f);
    audio::fft2048(h, spectrum.data());
    for (const float m : spectrum)
        EXPECT_TRUE(m == -1.0f || m >= 0.0f);
    (void)audio::level(h);
    const auto length = audio::lengthBytes(h);
    (void)audio::bytesToSeconds(h, length);
    (void)audio::bytesToSeconds(h, audio::positionBytes(h));
    (void)audio::tags(h, audio::tagKind::id3v1);
    (void)audio::tags(h, audio::tagKind::meta);
    (void)audio::activityOf(h);
}

// Plays until the stream reports its end; false when it did not end within limit.
bool playsToItsEnd(audio::Handle h, std::chrono::seconds limit) {
    audio::play(h, false);
    const auto end = Clock::now() + limit;
    while (audio::activityOf(h) != audio::activity::stopped) {
        if (Clock::now() > end) return false;
        measureAll(h);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class HostileMedia : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { audio::initialise(); }
    radiotest::TempDir dir;
};

TEST_F(HostileMedia, EachFileFailsToOpenOrPlaysToItsEnd) {
    for (const auto& file : hostileMediaFiles()) {
        SCOPED_TRACE(file.name);
        put(dir.path(), file);
        const audio::Handle h = audio::openFile(dir.file(file.name));
        measureAll(h);
        if (h != 0) {
            // The files hold at most a few seconds of sound, whatever their headers claim.
            EXPECT_TRUE(playsToItsEnd(h, std::chrono::seconds(20)));
        }
        EXPECT_TRUE(file.name != "x.mp3" || h == 0) << "a folder opened as a stream";
        EXPECT_TRUE(file.bytes.size() > 0 || h == 0) << "an empty file opened as a stream";
        audio::freeStream(h);
        measureAll(h); // freed: every call fails harmlessly
        audio::freeStream(h);
    }
}

TEST_F(HostileMedia, PausedAndResumedWhileDamagedDataPlays) {
    for (const auto& file : hostileMediaFiles()) {
        SCOPED_TRACE(file.name);
        put(dir.path(), file);
        const audio::Handle h = audio::openFile(dir.file(file.name));
        if (h == 0) continue;
        for (int i = 0; i < 3; ++i) {
            audio::play(h, false);
            measureAll(h);
            audio::pause(h);
            measureAll(h);
        }
        audio::play(h, true);
        audio::freeStream(h);
    }
}

TEST_F(HostileMedia, AGoodFilePlaysAfterAllOfThem) {
    for (const auto& file : hostileMediaFiles()) {
        put(dir.path(), file);
        audio::freeStream(audio::openFile(dir.file(file.name)));
    }
    radiotest::writeFile(dir.file("good.wav"), goodWav(0.3));
    const audio::Handle h = audio::openFile(dir.file("good.wav"));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(audio::lengthBytes(h), 13230 * 4);
    EXPECT_TRUE(playsToItsEnd(h, std::chrono::seconds(20)));
    EXPECT_GT(audio::positionBytes(h), 0);
    audio::freeStream(h);
}

} // namespace
} // namespace reliability
