// The folder scan of the local playlist on a folder of 10,000 files, into the real list.
#include "controls.h"
#include "playlist.h"
#include "startup.h"
#include "state.h"

#include "toolkit/toolkit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder of `count` files; every `playableEvery`-th one has a playable name.
fs::path makeFolder(int count, int playableEvery) {
    std::string pattern = (fs::temp_directory_path() / "sp-scan-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    for (int i = 0; i < count; ++i) {
        const bool playable = i % playableEvery == 0;
        std::ofstream(fs::path(pattern) /
                      ("track " + std::to_string(i) + (playable ? ".mp3" : ".jpg")));
    }
    return pattern;
}

void scan(benchmark::State& bench, int playableEvery) {
    const fs::path folder = makeFolder(10000, playableEvery);
    auto& s = streamplayer::state();
    s.chosenFile = (folder / "track 0.mp3").string();
    s.trackIndex = 5000 / playableEvery;
    for (auto _ : bench)
        streamplayer::scanPlaylistFolder();
    bench.counters["entries"] = s.trackCount;
    fs::remove_all(folder);
}

void allPlayable(benchmark::State& bench) {
    scan(bench, 1);
}
void halfPlayable(benchmark::State& bench) {
    scan(bench, 2);
}
BENCHMARK(allPlayable)->Unit(benchmark::kMillisecond);
BENCHMARK(halfPlayable)->Unit(benchmark::kMillisecond);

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
