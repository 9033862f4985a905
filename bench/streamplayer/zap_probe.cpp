// Zap time of the stream player: a catalogue row clicked -> the first sample of its station
// heard, in alternating rounds (A B, A B, ...) so that both builds meet the same machine.
//   streamplayer_zap_probe <runs> NAME=PROGRAM NAME=PROGRAM ...
// Each run starts the program in an empty folder on an X display, with the listener's
// stations.conf pointing catalogue rows 3 to 5 at 127.0.0.1, opens "Playlist FM" and clicks
// row 4 ("Radio Gala", port 8000; its neighbours play from the same server, so a row off by
// one measures the same). A local ICY server on port 8000 serves the three rows; the time
// runs from the click to the first sample that is not silence in SDL's disk output, and to the
// sample from which it plays on without a gap (a second connection cuts the first one's sound
// off and starts again). Also the connections the server saw and the gaps heard per click. Runs on
// a fresh Xvfb unless BENCH_DISPLAY=current.
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "x_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using streamplayer::testing::ProgramRun;
using streamplayer::testing::VirtualDisplay;
using streamplayer::testing::WindowWatcher;

constexpr int mapTimeoutMs = 20000;
constexpr int sampleTimeoutMs = 20000;
constexpr int listenMs = 2500;
constexpr std::uint16_t stationPort = 8000;
// "Playlist FM" in the player window, and row 4 of the catalogue list in its window.
constexpr int catalogueLinkX = 297, catalogueLinkY = 170;
constexpr int rowX = 150, rowY = 204;

struct Program {
    std::string name;
    std::string command;
};

struct Run {
    double ms = -1;       // the first sample
    double steadyMs = -1; // the sample from which it plays on without a gap
    int gaps = 0;         // silences after the first sample
    int connections = 0;
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[std::size_t(q * double(values.size() - 1) + 0.5)];
}

// What the disk output holds after the click, read as it is written: when sound first came,
// and when it last came back after a silence long enough to be a restart (a gap, not a zero
// crossing): the moment from which the station plays on.
class Listener {
  public:
    explicit Listener(fs::path file) : file_(std::move(file)) {}
    void skipWhatIsThere() {
        read([](char) {});
    }
    // Reads what has come; false when nothing new did.
    void listen(double nowMs) {
        read([&](char byte) {
            if (byte == 0) {
                ++zeroRun_;
                return;
            }
            if (firstMs < 0) {
                firstMs = steadyMs = nowMs;
            } else if (zeroRun_ >= gapBytes) {
                ++gaps;
                steadyMs = nowMs;
            }
            zeroRun_ = 0;
        });
    }
    double firstMs = -1, steadyMs = -1;
    int gaps = 0;

  private:
    static constexpr std::size_t gapBytes = 4096; // 23 ms of 16-bit stereo at 44.1 kHz
    template <class F> void read(F&& each) {
        std::ifstream in(file_, std::ios::binary);
        if (!in) return;
        in.seekg(std::streamoff(offset_));
        char buffer[65536];
        while (in.read(buffer, sizeof buffer), in.gcount() > 0) {
            const auto n = std::size_t(in.gcount());
            for (std::size_t i = 0; i < n; ++i)
                each(buffer[i]);
            offset_ += n;
        }
    }
    fs::path file_;
    std::size_t offset_ = 0, zeroRun_ = 0;
};

void clickAt(std::uint32_t window, int x, int y, const std::string& display,
             const fs::path& folder) {
    ProgramRun click({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
                      std::to_string(y), "click", "1"},
                     folder.string(), display, {});
    click.wait(5000);
}

Run zapRun(const Program& program, radiotest::StreamServer& station, const std::string& display) {
    const radiotest::TempDir temp;
    const fs::path folder = temp.path();
    const fs::path output = folder / "output.raw";
    const fs::path config = folder / "config";
    fs::create_directories(config / "radioplayers");
    std::ofstream(config / "radioplayers" / "stations.conf")
        << "hostCatalogue3 = 127.0.0.1\nhostCatalogue4 = 127.0.0.1\nhostCatalogue5 = 127.0.0.1\n";
    const ProgramRun::Environment environment{{"SDL_AUDIODRIVER", "disk"},
                                              {"SDL_DISKAUDIOFILE", output.string()},
                                              {"XDG_CONFIG_HOME", config.string()}};
    WindowWatcher watcher(display);
    ProgramRun run({program.command}, folder.string(), display, environment);
    const auto player = watcher.waitForMap(mapTimeoutMs);
    if (!player) return {};
    clickAt(player, catalogueLinkX, catalogueLinkY, display, folder);
    const auto catalogue = watcher.waitForMap(mapTimeoutMs);
    if (!catalogue) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // painted and settled
    Listener listener(output);
    listener.skipWhatIsThere(); // silence so far
    const int connectionsBefore = station.connectionCount();
    const auto clicked = Clock::now();
    clickAt(catalogue, rowX, rowY, display, folder);
    // Long enough for a second connection and its first audio.
    const auto end = clicked + std::chrono::milliseconds(listenMs);
    while (Clock::now() < end) {
        listener.listen(msSince(clicked));
        if (listener.firstMs < 0 && msSince(clicked) > sampleTimeoutMs) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    Run result;
    result.ms = listener.firstMs;
    result.steadyMs = listener.steadyMs;
    result.gaps = listener.gaps;
    result.connections = station.connectionCount() - connectionsBefore;
    watcher.requestClose(player);
    run.wait(10000);
    return result;
}

std::vector<Program> programsFrom(int argc, char** argv) {
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string word = argv[i];
        const auto equals = word.find('=');
        if (equals == std::string::npos) continue;
        programs.push_back({word.substr(0, equals), fs::absolute(word.substr(equals + 1))});
    }
    return programs;
}

void printSpread(const char* what, const std::string& name, const std::vector<double>& values,
                 std::size_t of) {
    std::printf("  %-8s %-16s median %7.1f  min %7.1f  max %7.1f  (%zu of %zu)\n", name.c_str(),
                what, quantile(values, 0.5), quantile(values, 0), quantile(values, 1),
                values.size(), of);
}

void report(const std::vector<Program>& programs, const std::vector<std::vector<Run>>& runs) {
    std::printf("catalogue row click to its station heard (ms); connections and gaps per click:\n");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::vector<double> first, steady, connections, gaps;
        for (const Run& r : runs[i]) {
            if (r.ms > 0) first.push_back(r.ms);
            if (r.steadyMs > 0) steady.push_back(r.steadyMs);
            connections.push_back(r.connections);
            gaps.push_back(r.gaps);
        }
        const auto& name = programs[i].name;
        printSpread("first sample", name, first, runs[i].size());
        printSpread("plays on from", name, steady, runs[i].size());
        printSpread("connections", name, connections, runs[i].size());
        printSpread("gaps", name, gaps, runs[i].size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <runs> NAME=PROGRAM ...\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const auto programs = programsFrom(argc, argv);
    std::unique_ptr<VirtualDisplay> own;
    std::string display;
    const char* choice = std::getenv("BENCH_DISPLAY");
    if (choice && std::string(choice) == "current" && std::getenv("DISPLAY")) {
        display = std::getenv("DISPLAY");
    } else {
        own = std::make_unique<VirtualDisplay>();
        display = own->name();
    }
    if (display.empty() || programs.empty()) {
        std::fprintf(stderr, "no X display or no program\n");
        return 1;
    }
    radiotest::StreamServer station(stationPort);
    // Longer than a run listens: the loop's seam (a short silence) is not heard as a gap.
    radiotest::StreamOptions live;
    live.body = radiotest::sineMp3(10.0);
    for (const char* path : {"/europaplus128", "/kiev", "/Loveradio_96_stereo.mp3"})
        station.addStream(path, live);
    std::vector<std::vector<Run>> results(programs.size());
    for (int round = 1; round <= runs; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const Run r = zapRun(programs[i], station, display);
            std::printf("round %2d %-8s first sample %7.1f ms  plays on from %7.1f ms  "
                        "connections %d  gaps %d\n",
                        round, programs[i].name.c_str(), r.ms, r.steadyMs, r.connections, r.gaps);
            std::fflush(stdout);
            results[i].push_back(r);
        }
    report(programs, results);
    return 0;
}
