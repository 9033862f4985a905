// The folder scan of the track list into the real list: 10,000 files; and 100,000 files
// with the list on the screen, up to the moment it has laid out and painted all it needs (the
// UI thread's CPU time, which is what keeps it from answering meanwhile).
#include "controls.h"
#include "startup.h"
#include "state.h"
#include "track_list.h"

#include "toolkit/toolkit.h"

#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of `count` files; every `playableEvery`-th one has a playable name.
std::unique_ptr<radiotest::TempDir> makeFolder(int count, int playableEvery) {
    auto folder = std::make_unique<radiotest::TempDir>();
    for (int i = 0; i < count; ++i) {
        const bool playable = i % playableEvery == 0;
        std::ofstream(folder->file("track " + std::to_string(i) + (playable ? ".mp3" : ".jpg")));
    }
    return folder;
}

void scan(benchmark::State& bench, int playableEvery) {
    const auto temp = makeFolder(10000, playableEvery);
    const fs::path folder = temp->path();
    auto& s = streamplayer::state();
    s.chosenFile = (folder / "track 0.mp3").string();
    s.trackIndex = 5000 / playableEvery;
    for (auto _ : bench)
        streamplayer::scanPlaylistFolder();
    bench.counters["entries"] = s.trackCount;
}

void allPlayable(benchmark::State& bench) {
    scan(bench, 1);
}
void halfPlayable(benchmark::State& bench) {
    scan(bench, 2);
}
BENCHMARK(allPlayable)->Unit(benchmark::kMillisecond);
BENCHMARK(halfPlayable)->Unit(benchmark::kMillisecond);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Turns the event loop until twenty turns in a row find nothing to do; the thread's CPU time
// at the end of the last turn that did something.
double turnUntilSettled() {
    constexpr double idleTurnSeconds = 0.0003;
    double lastBusy = threadCpuSeconds();
    for (int quiet = 0, turns = 0; quiet < 20 && turns < 100000; ++turns) {
        const double before = threadCpuSeconds();
        toolkit::waitEvent(1);
        const double after = threadCpuSeconds();
        if (after - before < idleTurnSeconds) {
            ++quiet;
        } else {
            quiet = 0;
            lastBusy = after;
        }
    }
    return lastBusy;
}

void shownList(benchmark::State& bench) {
    const auto temp = makeFolder(100000, 1);
    const fs::path folder = temp->path();
    auto& s = streamplayer::state();
    s.chosenFile = (folder / "track 0.mp3").string();
    s.trackIndex = 50000;
    toolkit::setClientHeight(streamplayer::window::player, 600); // the track list shown
    toolkit::showWindow(streamplayer::window::player);
    turnUntilSettled();
    for (auto _ : bench) {
        const double start = threadCpuSeconds();
        streamplayer::scanPlaylistFolder();
        bench.SetIterationTime(turnUntilSettled() - start);
    }
    bench.counters["entries"] = s.trackCount;
}
BENCHMARK(shownList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    const fs::path home = fs::temp_directory_path() / "sp-scan-home";
    fs::create_directories(home);
    fs::current_path(home);
    toolkit::initialise();
    streamplayer::startPlayer(streamplayer::StartOptions{.startMonitor = false});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(home);
    return 0;
}
