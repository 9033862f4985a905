// The drawing work of one monitor cycle: 43 bar pictures and the level strip, and the whole
// cycle from the monitor's own thread.
#include "controls.h"
#include "monitor.h"
#include "visual_constants.h"

#include "toolkit/toolkit.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

void prepare() {
    static const bool done = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        toolkit::initialise();
        toolkit::createImage(streamplayer::image::bar, streamplayer::barWidth,
                             streamplayer::barHeight);
        toolkit::createImage(streamplayer::image::level, streamplayer::levelImageWidth,
                             streamplayer::levelImageHeight);
        return true;
    }();
    (void)done;
}

void drawAllBars(benchmark::State& run) {
    prepare();
    float magnitude = 0.0f;
    for (auto _ : run) {
        for (int k = 0; k <= streamplayer::barLastIndex; ++k) {
            streamplayer::drawBar(magnitude);
            magnitude = magnitude > 0.2f ? 0.0f : magnitude + 0.003f;
        }
    }
    run.SetItemsProcessed(run.iterations() * (streamplayer::barLastIndex + 1));
}
BENCHMARK(drawAllBars);

void drawLevel(benchmark::State& run) {
    prepare();
    std::uint32_t word = 0;
    for (auto _ : run) {
        streamplayer::drawLevelStrip(word);
        word = (word + 0x01230321u) & 0x7FFF7FFFu;
    }
}
BENCHMARK(drawLevel);

// The monitor's thread, kept for the whole run as the player keeps it: each release runs one
// cycle there, which hands its changes over to the UI thread.
class MonitorThread {
  public:
    explicit MonitorThread(std::vector<float>& buffer)
        : thread_([this, &buffer] {
              for (;;) {
                  start_.acquire();
                  if (stop_) return;
                  streamplayer::runMonitorCycle(buffer.data());
                  done_ = true;
                  toolkit::wakeWait();
              }
          }) {}
    ~MonitorThread() {
        stop_ = true;
        start_.release();
        thread_.join();
    }
    MonitorThread(const MonitorThread&) = delete;
    MonitorThread& operator=(const MonitorThread&) = delete;

    // On the UI thread: one cycle, serving its hand-over meanwhile as the player's loop does.
    void runOneCycle() {
        done_ = false;
        start_.release();
        while (!done_)
            toolkit::waitForWork();
    }

  private:
    std::binary_semaphore start_{0};
    std::atomic<bool> done_{false}, stop_{false};
    std::thread thread_;
};

// One whole cycle without a stream, run from a second thread as the player runs it: the bars
// handed to their controls and the two texts. It knows nothing of what the controls show, so
// every cycle draws and hands over everything.
void wholeCycle(benchmark::State& run) {
    prepare();
    using namespace streamplayer;
    toolkit::openWindow(window::player, 0, 0, 410, 230, "bench", toolkit::windowOption::centre);
    toolkit::createImageControl(control::levelStrip, levelStripX, levelStripY, image::level);
    for (int k = 0; k <= barLastIndex; ++k)
        toolkit::createImageControl(control::firstBar + k, barFirstX + k * (barWidth + barGap),
                                    barTop, image::bar);
    toolkit::createLabel(control::titleLabel, 120, 8, 270, 15, "");
    toolkit::createLabel(control::elapsedLabel, 318, 111, 45, 15, "");
    toolkit::showWindow(window::player);
    std::vector<float> buffer(spectrumBufferSize, 0.05f);
    MonitorThread monitor(buffer);
    for (auto _ : run)
        monitor.runOneCycle();
}
BENCHMARK(wholeCycle);

} // namespace

BENCHMARK_MAIN();
