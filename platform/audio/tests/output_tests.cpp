// What reaches the sound device: SDL's disk driver writes the output samples to a file, so the
// mix, the resampling to 44.1 kHz and the volume clamp can be checked on the real output path.
// Each test runs in a process of its own (CTest), so each opens the output afresh.
#include "audio/audio.h"
#include "audio/diagnostics.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

class DiskOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", dir_.file("out.raw").c_str(), 1);
        audio::initialise();
        ASSERT_EQ(audio::diagnostics::outputKind(), "sdl:disk");
    }

    // Plays a file for `seconds` of its own time at the volume and returns the peak of the
    // float samples written by the device in that time.
    float peakWhilePlaying(const std::string& wav, float volume, double seconds) {
        radiotest::writeFile(dir_.file("in.wav"), wav);
        audio::setVolume(volume);
        const audio::Handle h = audio::openFile(dir_.file("in.wav"));
        EXPECT_NE(h, 0u);
        const auto before = outputSize();
        audio::play(h);
        EXPECT_TRUE(audiotest::waitUntil(
            [&] { return audio::bytesToSeconds(h, audio::positionBytes(h)) >= seconds; }, 5000));
        audio::freeStream(h);
        return peakSince(before);
    }

    std::size_t outputSize() {
        std::ifstream in(dir_.file("out.raw"), std::ios::binary | std::ios::ate);
        return in ? static_cast<std::size_t>(in.tellg()) : 0;
    }

    float peakSince(std::size_t offset) {
        const std::string bytes = radiotest::readFile(dir_.file("out.raw"));
        float peak = 0;
        for (std::size_t i = offset & ~std::size_t(3); i + 4 <= bytes.size(); i += 4) {
            float v;
            std::memcpy(&v, bytes.data() + i, 4);
            peak = std::max(peak, std::fabs(v));
        }
        return peak;
    }

    radiotest::TempDir dir_;
};

TEST_F(DiskOutput, FullVolumePlaysFullScale) {
    EXPECT_NEAR(peakWhilePlaying(radiotest::sineWav(2, 440), 1.0f, 0.5), 1.0f, 0.01f);
}

TEST_F(DiskOutput, VolumeScalesTheOutput) {
    EXPECT_NEAR(peakWhilePlaying(radiotest::sineWav(2, 440), 0.25f, 0.5), 0.25f, 0.01f);
}

TEST_F(DiskOutput, VolumeAboveOneIsClampedAtTheOutput) {
    EXPECT_NEAR(peakWhilePlaying(radiotest::sineWav(2, 440, 44100, 2, 0.5), 3.0f, 0.5), 0.5f,
                0.01f);
    EXPECT_FLOAT_EQ(audio::volume(), 3.0f); // kept as given
}

TEST_F(DiskOutput, NegativeVolumeIsSilence) {
    EXPECT_EQ(peakWhilePlaying(radiotest::sineWav(2, 440), -1.0f, 0.5), 0.0f);
}

TEST_F(DiskOutput, TheDeviceIsPausedWhileNoStreamPlays) {
    EXPECT_TRUE(audiotest::outputStandsStill()) << "no stream yet";
    radiotest::writeFile(dir_.file("in.wav"), radiotest::sineWav(5, 440));
    const audio::Handle h = audio::openFile(dir_.file("in.wav"));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    EXPECT_TRUE(audiotest::waitUntil(
        [&] { return audio::bytesToSeconds(h, audio::positionBytes(h)) >= 0.2; }, 5000));
    EXPECT_FALSE(audiotest::outputStandsStill()) << "playing";
    audio::freeStream(h);
    EXPECT_TRUE(audiotest::waitUntil(audiotest::outputStandsStill, 2000)) << "freed";
}

TEST_F(DiskOutput, OtherRatesAreResampledAtTheirLevel) {
    EXPECT_NEAR(peakWhilePlaying(radiotest::sineWav(2, 440, 22050, 1, 0.5), 1.0f, 0.5), 0.5f,
                0.03f);
}

} // namespace
