// The output as a listener meets it: through a real PulseAudio (a private one with a null sink,
// tests/support/sound_server.h). The server lists our stream only while something plays, the
// stream asks for a radio's buffer rather than a game's, and the display moves when the sound
// leaves the server, which a recording of the sink's monitor witnesses.
// Each test runs in a process of its own (CTest), so each opens the output afresh.
#include "audio/audio.h"
#include "audio/diagnostics.h"
#include "support/process.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

class ThroughSoundServer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!sound_.running()) GTEST_SKIP() << "pulseaudio did not start";
        ::setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        ::setenv("PULSE_SERVER", sound_.address().c_str(), 1);
        audio::initialise();
        ASSERT_EQ(audio::diagnostics::outputKind(), "sdl:pulseaudio");
    }

    bool streamListed() const {
        return sound_.sinkInputs().find("Sink Input #") != std::string::npos;
    }
    bool waitForListed(bool listed) const {
        return audiotest::waitUntil([&] { return streamListed() == listed; }, 5000);
    }

    audio::Handle playFile(const std::string& name, const std::string& wav) {
        radiotest::writeFile(dir_.file(name), wav);
        const audio::Handle h = audio::openFile(dir_.file(name));
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(audio::play(h));
        return h;
    }
    static bool advances(audio::Handle h) {
        const auto from = audio::positionBytes(h);
        return audiotest::waitUntil([&] { return audio::positionBytes(h) > from; }, 3000);
    }

    radiotest::SoundServer sound_;
    radiotest::TempDir dir_;
};

// Nothing of ours on the server before the first play, and none once playing has paused,
// stopped or ended; the next play brings the stream back, and it plays on.
TEST_F(ThroughSoundServer, TheServerHasNoStreamOfOursWhileNothingPlays) {
    EXPECT_TRUE(waitForListed(false)) << "before the first play:\n" << sound_.sinkInputs();
    struct Case {
        const char* name;
        std::function<audio::Handle(audio::Handle)> stop; // -> the stream to play next
    };
    const std::vector<Case> cases = {
        {"paused", [](audio::Handle h) { return audio::pause(h) ? h : 0u; }},
        {"freed", [](audio::Handle h) { return audio::freeStream(h) ? 0u : h; }},
        {"ended",
         [](audio::Handle h) { // a short file played to its end, then freed
             audiotest::waitUntil([&] { return audio::activityOf(h) == audio::activity::stopped; },
                                  5000);
             return audio::freeStream(h) ? 0u : h;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool ends = std::string(c.name) == "ended";
        audio::Handle h = playFile("a.wav", radiotest::sineWav(ends ? 0.5 : 30, 440));
        EXPECT_TRUE(waitForListed(true)) << "playing";
        EXPECT_TRUE(advances(h));
        h = c.stop(h);
        EXPECT_TRUE(waitForListed(false)) << sound_.sinkInputs();
        if (!h)
            h = playFile("b.wav", radiotest::sineWav(30, 440));
        else
            EXPECT_TRUE(audio::play(h));
        EXPECT_TRUE(waitForListed(true)) << "played again";
        EXPECT_TRUE(advances(h));
        audio::freeStream(h);
        EXPECT_TRUE(waitForListed(false));
    }
}

// The server's own figures for our stream: what it buffers ahead of the sink. A game's 20 ms
// wakes the server hundreds of times a second; a radio needs no less than a media player's
// 100 ms.
TEST_F(ThroughSoundServer, ThePlayingStreamAsksForARadiosBuffer) {
    const audio::Handle h = playFile("a.wav", radiotest::sineWav(30, 440));
    ASSERT_TRUE(waitForListed(true));
    ASSERT_TRUE(advances(h));
    const std::regex latency(R"(Buffer Latency: (\d+) usec)");
    long most = 0;
    for (int i = 0; i < 10; ++i) { // what it holds at moments apart
        const std::string listing = sound_.sinkInputs();
        std::smatch m;
        if (std::regex_search(listing, m, latency)) most = std::max(most, std::stol(m[1]));
        std::this_thread::sleep_for(std::chrono::milliseconds(37));
    }
    EXPECT_GE(most, 100000) << sound_.sinkInputs();
    audio::freeStream(h);
}

// Three bursts of a tone, each after silence: 16-bit stereo at 44.1 kHz.
std::string burstsWav(double silence, double tone, int bursts) {
    const int rate = 44100;
    std::vector<std::int16_t> samples;
    for (int b = 0; b < bursts; ++b) {
        samples.insert(samples.end(), static_cast<std::size_t>(silence * rate) * 2, 0);
        for (int n = 0; n < tone * rate; ++n) {
            const auto v = static_cast<std::int16_t>(16000 * std::sin(2 * M_PI * 440 * n / rate));
            samples.push_back(v);
            samples.push_back(v);
        }
    }
    samples.insert(samples.end(), static_cast<std::size_t>(silence * rate) * 2, 0);
    auto le = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    std::string wav = "RIFF";
    le(wav, 36 + data, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4), le(wav, 1, 2), le(wav, 2, 2), le(wav, rate, 4), le(wav, rate * 4, 4);
    le(wav, 4, 2), le(wav, 16, 2);
    wav += "data";
    le(wav, data, 4);
    wav.append(reinterpret_cast<const char*>(samples.data()), data);
    return wav;
}

// Where a tone starts and stops in a signal that arrives in parts, timed by the arrival of
// each part: a start is the first loud sample after quiet, a stop the last loud sample before
// 100 ms of quiet (a shorter break, as a loaded machine's output may drop, is within one tone).
class EdgeTimer {
  public:
    void take(const std::int16_t* s, std::size_t n, SteadyClock::time_point arrived) {
        samples += n;
        for (std::size_t i = 0; i < n; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
            const auto when = arrived - std::chrono::microseconds((n - i) * 1000000 / 44100);
            const int v = std::abs(static_cast<int>(s[i]));
            if (v > 3000) {
                if (!loud_) starts.push_back(when);
                loud_ = true;
                quiet_ = 0;
                lastLoud_ = when;
            } else if (loud_ && v < 300 && ++quiet_ > 4410) {
                loud_ = false;
                stops.push_back(lastLoud_);
            } else if (v >= 300) {
                quiet_ = 0;
                lastLoud_ = when;
            }
        }
    }
    std::vector<SteadyClock::time_point> starts, stops;
    std::size_t samples = 0;
    int peak = 0;

  private:
    bool loud_ = false;
    int quiet_ = 0;
    SteadyClock::time_point lastLoud_;
};

// How far the display's moments lie from the heard ones, in ms (positive: the display is
// late): for each heard moment, the first (or, for an end, the last) shown one within half a
// burst's spacing of it, so that a dropout inside a burst, which a loaded machine's output may
// have and the display then shows too, is not taken for another burst. The middle offset, or
// nothing when some heard moment has no shown one near it.
std::optional<double> middleOffset(const std::vector<SteadyClock::time_point>& shown,
                                   const std::vector<SteadyClock::time_point>& heard, bool last) {
    const auto near = std::chrono::milliseconds(400);
    std::vector<double> offsets;
    for (const auto& moment : heard) {
        std::optional<double> offset;
        for (const auto& s : shown) {
            if (s < moment - near || s > moment + near) continue;
            offset = std::chrono::duration<double, std::milli>(s - moment).count();
            if (!last) break;
        }
        if (!offset) return std::nullopt;
        offsets.push_back(*offset);
    }
    if (offsets.empty()) return std::nullopt;
    std::sort(offsets.begin(), offsets.end());
    return offsets[offsets.size() / 2];
}

// The sink's monitor, recorded as it is played into the sink, tells when each burst reaches
// the output; the spectrum and the level, read as the display reads them, must rise (and the
// level fall) within one display cycle of that moment, neither ahead with what is still
// buffered nor behind.
TEST_F(ThroughSoundServer, TheDisplayMovesWhenTheSoundIsHeard) {
    const std::string fifo = dir_.file("monitor.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    radiotest::ChildProcess recorder({"parec", "--server=" + sound_.address(),
                                      "--device=radio_test.monitor", "--format=s16le",
                                      "--rate=44100", "--channels=1", "--latency-msec=5", fifo});
    ASSERT_TRUE(recorder.running());
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC); // until parec opens it
    ASSERT_GE(fd, 0);
    EdgeTimer heard;
    std::mutex heardLock;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::vector<std::int16_t> part(4096);
        for (ssize_t n; !done && (n = ::read(fd, part.data(), part.size() * 2)) > 0;) {
            const auto now = SteadyClock::now();
            std::lock_guard guard(heardLock);
            heard.take(part.data(), static_cast<std::size_t>(n) / 2, now);
        }
    });

    const int bursts = 3;
    const audio::Handle h = playFile("bursts.wav", burstsWav(0.8, 0.5, bursts));
    std::vector<SteadyClock::time_point> levelUp, levelDown, barsUp;
    bool levelLoud = false, barsHigh = false;
    std::vector<float> bins(1024);
    const auto until = SteadyClock::now() + std::chrono::seconds(10);
    while (audio::activityOf(h) != audio::activity::stopped && SteadyClock::now() < until) {
        const auto now = SteadyClock::now();
        const std::uint32_t left = audio::level(h) & 0xFFFF;
        if (!levelLoud && left > 3000) levelUp.push_back(now);
        if (levelLoud && left < 300) levelDown.push_back(now);
        levelLoud = left > 3000 || (levelLoud && left >= 300);
        audio::fft2048(h, bins.data());
        const bool high = std::lround(std::sqrt(bins[20]) * 180.0) >= 35; // 440 Hz, half a bar
        if (high && !barsHigh) barsUp.push_back(now);
        barsHigh = high;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the last of it to the monitor
    audio::freeStream(h);
    done = true;
    recorder.stop();
    reader.join();
    ::close(fd);

    std::lock_guard guard(heardLock);
    ASSERT_EQ(heard.starts.size(), static_cast<std::size_t>(bursts))
        << "the monitor heard " << heard.samples << " samples, at most " << heard.peak;
    ASSERT_EQ(heard.stops.size(), static_cast<std::size_t>(bursts));
    const double cycle = 50; // ms, how often the display reads
    const auto up = middleOffset(levelUp, heard.starts, false),
               bars = middleOffset(barsUp, heard.starts, false),
               down = middleOffset(levelDown, heard.stops, true);
    ASSERT_TRUE(up && bars && down)
        << "a burst heard with no display change near it: level rose " << levelUp.size()
        << ", bars rose " << barsUp.size() << ", level fell " << levelDown.size() << " times";
    EXPECT_LE(std::abs(*up), cycle) << "level rose " << *up << " ms after the tone was heard";
    EXPECT_LE(std::abs(*bars), cycle) << "bars rose " << *bars << " ms after the tone was heard";
    EXPECT_LE(std::abs(*down), cycle) << "level fell " << *down << " ms after the tone ended";
    std::printf("display after the sound: level up %.1f ms, bars up %.1f ms, level down %.1f ms\n",
                *up, *bars, *down);
}

} // namespace
