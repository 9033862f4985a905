// File streams through the whole engine: real files in a temp folder, decoded by FFmpeg or
// FluidSynth, played into the silent clock (SDL_AUDIODRIVER=dummy).
#include "audio/audio.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <thread>
#include <vector>

using audiotest::secondsSince;
using audiotest::waitUntil;

namespace {

class FileStream : public ::testing::Test {
  protected:
    void SetUp() override { audio::initialise(); }
    void TearDown() override {
        for (auto h : opened_)
            audio::freeStream(h);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.file(name);
        radiotest::writeFile(path, bytes);
        return path;
    }
    audio::Handle open(const std::string& name, const std::string& bytes) {
        const audio::Handle h = audio::openFile(write(name, bytes));
        if (h) opened_.push_back(h);
        return h;
    }
    // Plays until at least `seconds` have been heard.
    void playFor(audio::Handle h, double seconds) {
        ASSERT_TRUE(audio::play(h));
        ASSERT_TRUE(waitUntil(
            [&] { return audio::bytesToSeconds(h, audio::positionBytes(h)) >= seconds; }, 5000));
    }

    radiotest::TempDir dir_;
    std::vector<audio::Handle> opened_;
};

constexpr double binHz = 44100.0 / 2048;

TEST_F(FileStream, WavLengthIsItsDecodedPcmBytes) {
    struct Case {
        double seconds;
        int rate, channels;
    };
    for (const Case c : {Case{1.5, 44100, 2}, Case{2.0, 22050, 1}, Case{0.5, 48000, 2}}) {
        const audio::Handle h = open("sine" + std::to_string(c.rate) + ".wav",
                                     radiotest::sineWav(c.seconds, 440, c.rate, c.channels));
        ASSERT_NE(h, 0u);
        const std::int64_t expected = std::llround(c.seconds * c.rate) * c.channels * 2;
        EXPECT_EQ(audio::lengthBytes(h), expected) << c.rate;
        EXPECT_DOUBLE_EQ(audio::bytesToSeconds(h, audio::lengthBytes(h)), c.seconds);
        EXPECT_EQ(audio::positionBytes(h), 0);
        EXPECT_EQ(audio::activityOf(h), audio::activity::stopped); // opened, not started
    }
}

TEST_F(FileStream, SpectrumPeaksAtTheSineBinWithUnitScale) {
    for (int bin : {12, 40, 200}) {
        const audio::Handle h = open("bin" + std::to_string(bin) + ".wav",
                                     radiotest::sineWav(3, bin * binHz, 44100, 2, 1.0));
        ASSERT_NE(h, 0u);
        playFor(h, 0.3);
        std::array<float, 1024> m{};
        ASSERT_TRUE(audio::fft2048(h, m.data()));
        const auto peak = std::max_element(m.begin(), m.end()) - m.begin();
        EXPECT_EQ(peak, bin);
        EXPECT_NEAR(m[bin], 1.0, 0.05);
        EXPECT_NEAR(m[bin + 1], 0.5, 0.05); // the Hann window's neighbours
        EXPECT_LT(m[bin + 3], 0.01);
        audio::freeStream(h);
    }
}

TEST_F(FileStream, LevelIsThePeakOfEachChannel) {
    struct Case {
        double amplitude;
        int channels;
        unsigned low, high;
    };
    for (const Case c :
         {Case{1.0, 2, 32600, 32768}, Case{0.5, 2, 16200, 16500}, Case{1.0, 1, 32600, 32768}}) {
        const audio::Handle h =
            open("level.wav", radiotest::sineWav(3, 441, 44100, c.channels, c.amplitude));
        ASSERT_NE(h, 0u);
        playFor(h, 0.2);
        const std::uint32_t word = audio::level(h);
        const unsigned left = word & 0xffff, right = word >> 16;
        EXPECT_GE(left, c.low);
        EXPECT_LE(left, c.high);
        EXPECT_EQ(left, right); // the same signal on both sides, or mono
        audio::freeStream(h);
    }
}

TEST_F(FileStream, PositionFollowsRealTimeAndStandsStillWhilePaused) {
    const audio::Handle h = open("long.wav", radiotest::sineWav(6, 440));
    ASSERT_NE(h, 0u);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(audio::play(h));
    EXPECT_EQ(audio::activityOf(h), audio::activity::playing);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const double heard = audio::bytesToSeconds(h, audio::positionBytes(h));
    const double wall = secondsSince(started);
    EXPECT_GT(heard, wall * 0.6);
    EXPECT_LT(heard, wall + 0.1); // never what was decoded ahead

    ASSERT_TRUE(audio::pause(h));
    EXPECT_EQ(audio::activityOf(h), audio::activity::paused);
    const std::int64_t atPause = audio::positionBytes(h);
    const std::uint32_t levelAtPause = audio::level(h);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(audio::positionBytes(h), atPause);
    EXPECT_EQ(audio::level(h), levelAtPause);

    ASSERT_TRUE(audio::play(h, false)); // resumes where it stopped
    const auto resumedAt = std::chrono::steady_clock::now();
    EXPECT_EQ(audio::activityOf(h), audio::activity::playing);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::int64_t resumed = audio::positionBytes(h);
    EXPECT_GT(resumed, atPause);
    EXPECT_LE(audio::bytesToSeconds(h, resumed - atPause), secondsSince(resumedAt) + 0.1);
}

TEST_F(FileStream, PlayWithRestartStartsOver) {
    const audio::Handle h = open("restart.wav", radiotest::sineWav(4, 440));
    ASSERT_NE(h, 0u);
    playFor(h, 0.5);
    ASSERT_TRUE(audio::play(h, true));
    EXPECT_LT(audio::bytesToSeconds(h, audio::positionBytes(h)), 0.3);
}

TEST_F(FileStream, EndsWithActivityZeroAtItsLength) {
    const audio::Handle h = open("short.wav", radiotest::sineWav(0.4, 440));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    ASSERT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::stopped; }, 3000));
    EXPECT_EQ(audio::positionBytes(h), audio::lengthBytes(h));
    EXPECT_TRUE(audio::freeStream(h)); // an ended stream frees harmlessly
}

std::atomic<int> notices{0};
void countNotice() {
    ++notices;
}

TEST_F(FileStream, TheEngineTellsWhenAFileEndsButNotWhatTheCallerDid) {
    audio::setActivityNotice(&countNotice);
    const audio::Handle h = open("short.wav", radiotest::sineWav(0.4, 440));
    ASSERT_NE(h, 0u);
    notices = 0;
    playFor(h, 0.1);
    audio::pause(h);
    audio::play(h);
    EXPECT_EQ(notices, 0);
    ASSERT_TRUE(waitUntil([&] { return audio::activityOf(h) == audio::activity::stopped; }, 3000));
    // Told just after the activity changed, on the output's thread.
    EXPECT_TRUE(waitUntil([] { return notices > 0; }, 1000));
    EXPECT_EQ(notices, 1);
    audio::setActivityNotice(nullptr);
}

TEST_F(FileStream, TheClockRestsWhileNoStreamPlays) {
    using audiotest::outputStandsStill;
    // Whatever earlier tests in this process played is over.
    EXPECT_TRUE(waitUntil(outputStandsStill, 3000)) << "nothing started";
    const audio::Handle h = open("rest.wav", radiotest::sineWav(5, 440));
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(outputStandsStill()) << "opened, not started";
    playFor(h, 0.2);
    EXPECT_FALSE(outputStandsStill()) << "playing";
    audio::pause(h);
    EXPECT_TRUE(waitUntil(outputStandsStill, 2000)) << "paused";
    const std::int64_t heard = audio::positionBytes(h);
    playFor(h, audio::bytesToSeconds(h, heard) + 0.3); // resumes where it stood, at its pace
    EXPECT_GT(audio::positionBytes(h), heard);
    audio::freeStream(h);
    EXPECT_TRUE(waitUntil(outputStandsStill, 2000)) << "freed";
    const audio::Handle ends = open("ends.wav", radiotest::sineWav(0.3, 440));
    ASSERT_TRUE(audio::play(ends));
    ASSERT_TRUE(
        waitUntil([&] { return audio::activityOf(ends) == audio::activity::stopped; }, 3000));
    EXPECT_TRUE(waitUntil(outputStandsStill, 2000)) << "ended";
}

// A display reads the spectrum and the level 20 times a second whatever plays. Once the stream
// is paused, its readings take nothing more, and the clock's thread sleeps until the next play.
TEST_F(FileStream, TheClockRestsWhileADisplayReadsAPausedStream) {
    const audio::Handle h = open("read.wav", radiotest::sineWav(30, 440));
    ASSERT_NE(h, 0u);
    std::atomic<bool> done{false};
    std::thread display([&] {
        std::array<float, 1024> bins{};
        while (!done) {
            audio::fft2048(h, bins.data());
            audio::level(h);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto clockSleeps = [] {
        const long before = audiotest::threadSwitches("audio clock");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return before >= 0 && audiotest::threadSwitches("audio clock") == before;
    };
    playFor(h, 0.3);
    EXPECT_FALSE(audiotest::outputStandsStill()) << "playing";
    audio::pause(h);
    EXPECT_TRUE(waitUntil(audiotest::outputStandsStill, 2000)) << "paused, read";
    EXPECT_TRUE(waitUntil(clockSleeps, 2000)) << "paused, read";
    const std::int64_t heard = audio::positionBytes(h);
    ASSERT_TRUE(audio::play(h));
    EXPECT_TRUE(waitUntil([&] { return audio::positionBytes(h) > heard; }, 3000)) << "resumed";
    done = true;
    display.join();
}

// What a display sleeping while nothing is heard waits for, while the output rests: a start
// ends the wait at once, and so does a free (the display shows that).
TEST_F(FileStream, WaitingForSoundEndsWhenAStreamIsStartedOrFreed) {
    // Whatever earlier tests in this process played is over.
    ASSERT_TRUE(waitUntil([] { return !audio::waitForSound(0); }, 3000)) << "nothing plays";
    const audio::Handle h = open("wait.wav", radiotest::sineWav(30, 440));
    ASSERT_NE(h, 0u);
    struct Case {
        const char* name;
        std::function<void()> before; // brings the output to rest
        std::function<bool()> act;
        bool runs; // what the wait returns
    };
    const auto nothing = [] {};
    const auto pause = [&] { audio::pause(h); };
    const std::vector<Case> cases = {
        {"started", nothing, [&] { return audio::play(h); }, true},
        {"started after a pause", pause, [&] { return audio::play(h); }, true},
        {"freed while paused", pause, [&] { return audio::freeStream(h); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ASSERT_TRUE(waitUntil([] { return !audio::waitForSound(0); }, 3000)) << "at rest";
        auto waited = std::async(std::launch::async, [] { return audio::waitForSound(60000); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // it waits by now
        ASSERT_TRUE(c.act());
        ASSERT_EQ(waited.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(waited.get(), c.runs);
        if (c.runs) {
            EXPECT_TRUE(audio::waitForSound(0)) << "it runs: no wait";
        }
    }
    opened_.clear();
}

TEST_F(FileStream, Mp3WithAndWithoutId3v1) {
    const std::string mp3 = radiotest::sineMp3(2.0, 440);
    const std::string block = radiotest::id3v1Block("Song", "Artist", "1999");
    const audio::Handle tagged = open("tagged.mp3", mp3 + block);
    const audio::Handle plain = open("plain.mp3", mp3);
    ASSERT_NE(tagged, 0u);
    ASSERT_NE(plain, 0u);
    const auto tag = audio::tags(tagged, audio::tagKind::id3v1);
    ASSERT_TRUE(tag);
    EXPECT_EQ(*tag, block);
    EXPECT_FALSE(audio::tags(plain, audio::tagKind::id3v1));
    EXPECT_FALSE(audio::tags(plain, audio::tagKind::meta));
    for (auto h : {tagged, plain})
        EXPECT_NEAR(audio::bytesToSeconds(h, audio::lengthBytes(h)), 2.0, 0.1);
}

TEST_F(FileStream, Mp3PlaysAndMeasures) {
    const audio::Handle h = open("tone.mp3", radiotest::sineMp3(2.0, 861)); // bin 40
    ASSERT_NE(h, 0u);
    playFor(h, 0.3);
    std::array<float, 1024> m{};
    ASSERT_TRUE(audio::fft2048(h, m.data()));
    EXPECT_EQ(std::max_element(m.begin(), m.end()) - m.begin(), 40);
    EXPECT_GT(audio::level(h) & 0xffff, 1000u);
}

TEST_F(FileStream, UnplayableFilesGiveZero) {
    const std::string cases[][2] = {
        {"text.mp3", "this is not audio at all, just some words in a file\n"},
        {"empty.wav", ""},
        {"noise.mp3", std::string(4000, '\x5a')},
        {"broken.mid", "MThd\x00\x00\x00\x06\x00\x00\x00\x01"},
        {"header.wav", radiotest::sineWav(1, 440).substr(0, 44)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(open(c[0], c[1]), 0u) << c[0];
    EXPECT_EQ(audio::openFile(dir_.file("missing.mp3")), 0u);
    EXPECT_EQ(audio::openFile(dir_.path()), 0u);
    EXPECT_EQ(audio::openFile(""), 0u);
}

TEST_F(FileStream, FileNamesOfEveryScript) {
    for (const std::string name : {"песня.wav", "café.wav", "日本.wav", "Ελληνικά.wav"}) {
        radiotest::writeFile(dir_.file(name), radiotest::sineWav(0.5, 440));
        const audio::Handle h = audio::openFile(dir_.path() + "/" + name);
        EXPECT_NE(h, 0u) << name;
        audio::freeStream(h);
    }
}

TEST_F(FileStream, NativeNamesOpenTheirOwnFile) {
    // Names cp1251 cannot spell; a decoy with the "?" spelling must not be the one opened.
    radiotest::writeFile(dir_.file("??.wav"), radiotest::sineWav(2.0, 440));
    for (const std::string name : {"日本.wav", "café.wav"}) {
        radiotest::writeFile(dir_.file(name), radiotest::sineWav(0.5, 440));
        const audio::Handle h = audio::openNativeFile(dir_.file(name));
        ASSERT_NE(h, 0u) << name;
        EXPECT_DOUBLE_EQ(audio::bytesToSeconds(h, audio::lengthBytes(h)), 0.5) << name;
        audio::freeStream(h);
    }
    EXPECT_EQ(audio::openNativeFile(dir_.file("missing.wav")), 0u);
}

TEST_F(FileStream, MidiPlaysAndEndsAtItsLastNote) {
    const audio::Handle h = open("tune.mid", radiotest::smallMidi(4, 120)); // 2 s
    ASSERT_NE(h, 0u);
    EXPECT_NEAR(audio::bytesToSeconds(h, audio::lengthBytes(h)), 2.0, 0.05);
    EXPECT_EQ(audio::lengthBytes(h) % 4, 0);
    ASSERT_TRUE(audio::play(h));
    unsigned loudest = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            loudest = std::max(loudest, audio::level(h) & 0xffff);
            return audio::activityOf(h) == audio::activity::stopped;
        },
        6000));
    EXPECT_GT(loudest, 500u); // the piano was heard
    // The end comes from the ticks, not the player's status seconds later.
    EXPECT_LT(audio::bytesToSeconds(h, audio::positionBytes(h)), 2.5);
}

TEST_F(FileStream, FreedAndUnknownHandlesFailHarmlessly) {
    const audio::Handle h = open("freed.wav", radiotest::sineWav(1, 440));
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(audio::play(h));
    ASSERT_TRUE(audio::freeStream(h));
    for (audio::Handle bad : {h, audio::Handle(0), audio::Handle(0xdeadbeef)}) {
        EXPECT_FALSE(audio::freeStream(bad));
        EXPECT_FALSE(audio::play(bad));
        EXPECT_FALSE(audio::pause(bad));
        EXPECT_EQ(audio::activityOf(bad), 0);
        EXPECT_EQ(audio::lengthBytes(bad), -1);
        EXPECT_EQ(audio::positionBytes(bad), -1);
        EXPECT_LT(audio::bytesToSeconds(bad, 1000), 0);
        EXPECT_FALSE(audio::tags(bad, 0));
        EXPECT_FALSE(audio::tags(bad, 5));
        EXPECT_FALSE(audio::rawMetadata(bad));
        EXPECT_EQ(audio::level(bad), 0xFFFFFFFFu);
        std::array<float, 1024> m;
        m.fill(7.0f);
        EXPECT_FALSE(audio::fft2048(bad, m.data()));
        EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](float v) { return v == 7.0f; }));
    }
    // A new stream never gets the freed handle back.
    const audio::Handle next = open("next.wav", radiotest::sineWav(0.2, 440));
    EXPECT_NE(next, h);
}

TEST_F(FileStream, VolumeOutsideTheRangeIsAccepted) {
    for (float v : {0.0f, 0.37f, 1.0f, 1.5f, -0.2f}) {
        audio::setVolume(v);
        EXPECT_FLOAT_EQ(audio::volume(), v);
    }
    audio::setVolume(1.0f);
}

} // namespace
