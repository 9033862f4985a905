// The programs' two threads on one handle: the UI thread opens, plays, pauses and frees while
// the monitor thread measures whatever handle it saw last. Built a second time with
// ThreadSanitizer (see tsan/); that run sets OMP_NUM_THREADS=1 because FluidSynth loads
// SoundFonts with OpenMP, whose uninstrumented threads would be reported falsely.
#include "audio/audio.h"
#include "audio/diagnostics.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace {

TEST(Concurrency, OpenAndFreeWhileAnotherThreadMeasures) {
    audio::initialise();
    audio::setConnectTimeout(2000);
    radiotest::TempDir dir;
    const std::string wav = dir.file("tone.wav");
    const std::string mp3 = dir.file("tone.mp3");
    const std::string mid = dir.file("tune.mid");
    radiotest::writeFile(wav, radiotest::sineWav(1.0, 440));
    radiotest::writeFile(mp3, radiotest::sineMp3(1.0, 440) +
                                  radiotest::id3v1Block("Title", "Artist", "2001"));
    radiotest::writeFile(mid, radiotest::smallMidi(2, 240));
    radiotest::StreamServer server;
    radiotest::StreamOptions options;
    options.title = "Live title";
    server.addStream("/live", options);

    std::atomic<audio::Handle> current{0};
    std::atomic<bool> done{false};
    std::atomic<long> measurements{0};

    std::thread monitor([&] {
        std::array<float, 1025> spectrum{};
        while (!done) {
            const audio::Handle h = current.load();
            audio::fft2048(h, spectrum.data());
            const std::uint32_t level = audio::level(h);
            const int active = audio::activityOf(h);
            const auto title = audio::tags(h, audio::tagKind::meta);
            const auto id3 = audio::tags(h, audio::tagKind::id3v1);
            const auto raw = audio::rawMetadata(h);
            const double at = audio::bytesToSeconds(h, audio::positionBytes(h));
            const std::int64_t length = audio::lengthBytes(h);
            EXPECT_TRUE(level == 0xFFFFFFFFu ||
                        ((level & 0xffff) <= 32768 && (level >> 16) <= 32768));
            EXPECT_GE(active, 0);
            EXPECT_LE(active, 3);
            if (id3) {
                EXPECT_EQ(id3->size(), 128u);
            }
            if (title) {
                EXPECT_FALSE(title->empty());
            }
            (void)raw;
            (void)at;
            (void)length;
            ++measurements;
        }
    });

    const std::string sources[] = {wav, mp3, mid, server.url("/live")};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int round = 0; std::chrono::steady_clock::now() < until; ++round) {
        audio::freeStream(current.load());
        const std::string& source = sources[round % 4];
        const audio::Handle h = round % 4 == 3 ? audio::openUrl(source) : audio::openFile(source);
        ASSERT_NE(h, 0u) << source;
        current = h;
        audio::play(h);
        audio::setVolume(static_cast<float>(round % 11) / 10.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 3 * 15));
        if (round % 5 == 0) {
            audio::pause(h);
            audio::play(h, round % 2 == 0);
        }
    }
    audio::freeStream(current.exchange(0));
    done = true;
    monitor.join();
    EXPECT_GT(measurements.load(), 100);
    EXPECT_TRUE(
        audiotest::waitUntil([] { return audio::diagnostics::runningWorkers() == 0; }, 5000));
}

} // namespace
