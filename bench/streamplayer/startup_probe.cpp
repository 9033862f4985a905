// Start-up of whole processes on an X display, in alternating rounds (A B C, A B C, ...), so
// that every program of a round meets the same machine.
//   streamplayer_startup_probe window <runs> NAME=PROGRAM ...
//     launch -> the window mapped, and -> its first answer to the window manager's ping, which
//     the program gives from the same event handling that answers input (an unpainted or busy
//     UI thread answers late); then the window is closed as a window manager closes it. Also
//     the CPU time and wake-ups of each thread from the launch to that answer, and the resident
//     memory at that answer, at the close and at its most.
//   streamplayer_startup_probe first-sample <runs> <url> NAME=PROGRAM ...
//     launch -> the first sample that is not silence heard through a private PulseAudio with a
//     null sink (BENCH_OUTPUT=disk: SDL's disk output; see heard_output.h). A PROGRAM named
//     "mpv" plays <url> from its command line; any other is the stream player, whose "Kiss FM"
//     link is clicked (XTEST) the moment its window maps, with the listener's stations.conf
//     pointing that station at 127.0.0.1.
// Both modes run the programs with the same sound server to talk to, as on a desktop.
// The first program of the list is the reference of the ratios, pair by pair. Runs on a fresh
// Xvfb unless BENCH_DISPLAY=current (then on $DISPLAY). Each run starts in an empty folder.
#include "heard_output.h"
#include "support/temp_dir.h"
#include "x_click.h"
#include "x_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using streamplayer::bench::HeardOutput;
using streamplayer::bench::XClick;
using streamplayer::testing::ProgramRun;
using streamplayer::testing::VirtualDisplay;
using streamplayer::testing::WindowWatcher;

constexpr int mapTimeoutMs = 20000;
constexpr int answerTimeoutMs = 20000;
constexpr int sampleTimeoutMs = 20000;
// Where the stream player's "Kiss FM" link is, inside its window.
constexpr int kissFmX = 135, kissFmY = 145;

struct Program {
    std::string name;
    std::string command;
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---- Threads ---------------------------------------------------------------------------------

struct ThreadFigures {
    double cpuMs = 0;
    long switches = 0;
};
using ThreadTable = std::map<std::string, ThreadFigures>; // by thread label

std::string firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// CPU time (schedstat, nanoseconds) and context switches of every thread of process pid; the
// main thread is "UI", others go by their names, threads of one name summed.
ThreadTable threadsOf(pid_t pid) {
    ThreadTable table;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
        const std::string tid = task.path().filename().string();
        std::string label = tid == std::to_string(pid) ? "UI" : firstLine(task.path() / "comm");
        std::replace(label.begin(), label.end(), ' ', '_');
        std::istringstream sched(firstLine(task.path() / "schedstat"));
        double ns = 0;
        sched >> ns;
        long switches = 0;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                switches += std::atol(line.substr(line.find(':') + 1).c_str());
        auto& figures = table[label];
        figures.cpuMs += ns / 1e6;
        figures.switches += switches;
    }
    return table;
}

// ---- Figures ---------------------------------------------------------------------------------

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[std::size_t(q * double(values.size() - 1) + 0.5)];
}

void printSpread(const char* what, const std::string& name, const std::vector<double>& values) {
    std::printf("  %-14s %-22s median %7.1f  min %7.1f  p25 %7.1f  p75 %7.1f  max %7.1f  (%zu)\n",
                name.c_str(), what, quantile(values, 0.5), quantile(values, 0),
                quantile(values, 0.25), quantile(values, 0.75), quantile(values, 1), values.size());
}

// Ratios of every later program to program `reference` (the first by default), round by round.
void printRatios(const char* what, const std::vector<Program>& programs,
                 const std::vector<std::vector<double>>& byProgram, std::size_t reference = 0) {
    const auto& base = byProgram[reference];
    for (std::size_t i = reference + 1; i < programs.size(); ++i) {
        std::vector<double> ratios;
        for (std::size_t r = 0; r < base.size() && r < byProgram[i].size(); ++r)
            if (base[r] > 0 && byProgram[i][r] > 0) ratios.push_back(byProgram[i][r] / base[r]);
        std::printf("  %-14s %-22s ratio to %s: median %.2f  min %.2f  max %.2f\n",
                    programs[i].name.c_str(), what, programs[reference].name.c_str(),
                    quantile(ratios, 0.5), quantile(ratios, 0), quantile(ratios, 1));
    }
}

std::vector<double> positive(const std::vector<double>& values) {
    std::vector<double> kept;
    for (double v : values)
        if (v > 0) kept.push_back(v);
    return kept;
}

// ---- Window mode -----------------------------------------------------------------------------

// After its first answer, the window is pinged again and again for this long: the longest
// wait for an answer shows a UI thread that stops answering while start-up work goes on.
constexpr int keepPingingMs = 400;

struct WindowRun {
    double mappedMs = -1, answeredMs = -1, worstLaterAnswerMs = -1;
    double answeredRssMb = -1, closingRssMb = -1, peakRssMb = -1;
    ThreadTable threads;
    int exitCode = -1;
};

// A "Vm...:" figure of /proc/PID/status, in MB; -1 when it cannot be read.
double memoryMb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.substr(field.size() + 1).c_str()) / 1024; // kB
    return -1;
}

WindowRun windowRun(const Program& program, const HeardOutput& output, const std::string& display) {
    WindowRun result;
    const radiotest::TempDir temp;
    const fs::path folder = temp.path();
    WindowWatcher watcher(display);
    const auto launched = Clock::now();
    ProgramRun run({program.command}, folder.string(), display,
                   output.environment(folder / "output.raw"));
    const auto window = watcher.waitForMap(mapTimeoutMs);
    if (!window) return result;
    result.mappedMs = msSince(launched);
    if (watcher.pingAnswered(window, answerTimeoutMs)) {
        result.answeredMs = msSince(launched);
        result.threads = threadsOf(run.pid());
        result.answeredRssMb = memoryMb(run.pid(), "VmRSS");
        const auto answered = Clock::now();
        while (msSince(answered) < keepPingingMs) {
            const auto asked = Clock::now();
            if (!watcher.pingAnswered(window, answerTimeoutMs)) break;
            result.worstLaterAnswerMs = std::max(result.worstLaterAnswerMs, msSince(asked));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    result.closingRssMb = memoryMb(run.pid(), "VmRSS");
    result.peakRssMb = memoryMb(run.pid(), "VmHWM");
    watcher.requestClose(window);
    result.exitCode = run.wait(10000);
    return result;
}

void printThreads(const Program& program, const std::vector<ThreadTable>& runs) {
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> byLabel;
    for (const auto& table : runs)
        for (const auto& [label, figures] : table) {
            byLabel[label].first.push_back(figures.cpuMs);
            byLabel[label].second.push_back(double(figures.switches));
        }
    for (const auto& [label, figures] : byLabel)
        std::printf("  %-14s thread %-22s CPU median %6.1f ms  switches median %5.0f  (in %zu "
                    "of %zu runs)\n",
                    program.name.c_str(), label.c_str(), quantile(figures.first, 0.5),
                    quantile(figures.second, 0.5), figures.first.size(), runs.size());
}

int windowMode(int runs, const std::vector<Program>& programs, const HeardOutput& output,
               const std::string& display) {
    std::vector<std::vector<double>> mapped(programs.size()), answered(programs.size()),
        worst(programs.size()), rss(programs.size()), closing(programs.size()),
        peak(programs.size());
    std::vector<std::vector<ThreadTable>> threads(programs.size());
    for (int round = 1; round <= runs; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const WindowRun r = windowRun(programs[i], output, display);
            std::printf(
                "round %2d %-14s mapped %7.1f ms  answered %7.1f ms  then answers "
                "within %5.1f ms  RSS %5.1f MB, at the close %5.1f, at most %5.1f  exit %d\n",
                round, programs[i].name.c_str(), r.mappedMs, r.answeredMs, r.worstLaterAnswerMs,
                r.answeredRssMb, r.closingRssMb, r.peakRssMb, r.exitCode);
            std::fflush(stdout);
            mapped[i].push_back(r.mappedMs);
            answered[i].push_back(r.answeredMs);
            worst[i].push_back(r.worstLaterAnswerMs);
            rss[i].push_back(r.answeredRssMb);
            closing[i].push_back(r.closingRssMb);
            peak[i].push_back(r.peakRssMb);
            if (!r.threads.empty()) threads[i].push_back(r.threads);
        }
    std::printf("launch to window mapped, and to its first answer (ms):\n");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        printSpread("mapped", programs[i].name, positive(mapped[i]));
        printSpread("answered", programs[i].name, positive(answered[i]));
        printSpread("later answer, worst", programs[i].name, positive(worst[i]));
    }
    printRatios("mapped", programs, mapped);
    printRatios("answered", programs, answered);
    // The same window holding the player's texts: what the player adds to what Qt's text costs.
    for (std::size_t i = 1; i < programs.size(); ++i)
        if (programs[i].name == "labelled") printRatios("answered", programs, answered, i);
    std::printf("resident memory at the first answer, at the close and at its most (MB):\n");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        printSpread("RSS answered", programs[i].name, positive(rss[i]));
        printSpread("RSS at the close", programs[i].name, positive(closing[i]));
        printSpread("RSS at most", programs[i].name, positive(peak[i]));
    }
    std::printf("per thread, launch to the first answer:\n");
    for (std::size_t i = 0; i < programs.size(); ++i)
        printThreads(programs[i], threads[i]);
    return 0;
}

// ---- First-sample mode -----------------------------------------------------------------------

// Reads what has been added to the file since `offset`; true once a byte that is not zero
// (not silence, in any sample format) has come.
bool soundArrived(const fs::path& file, std::size_t& offset) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(std::streamoff(offset));
    char buffer[65536];
    while (in.read(buffer, sizeof buffer), in.gcount() > 0) {
        const auto n = std::size_t(in.gcount());
        if (std::any_of(buffer, buffer + n, [](char c) { return c != 0; })) return true;
        offset += n;
    }
    return false;
}

double waitForSound(const fs::path& file, Clock::time_point launched) {
    std::size_t offset = 0;
    const auto end = launched + std::chrono::milliseconds(sampleTimeoutMs);
    while (Clock::now() < end) {
        if (soundArrived(file, offset)) return msSince(launched);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

double firstSampleRun(const Program& program, const std::string& url, const HeardOutput& heard,
                      const std::string& display) {
    const radiotest::TempDir temp;
    const fs::path folder = temp.path();
    const fs::path output = folder / "output.raw";
    const fs::path config = folder / "config";
    fs::create_directories(config / "radioplayers");
    std::ofstream(config / "radioplayers" / "stations.conf") << "hostKissFm = 127.0.0.1\n";
    auto environment = heard.environment(output);
    environment.push_back({"XDG_CONFIG_HOME", config.string()});
    const bool mpv = program.command == "mpv";
    const auto recorder = heard.record(output, display);
    WindowWatcher watcher(display);
    XClick pointer(display);
    const auto launched = Clock::now();
    const std::vector<std::string> command =
        mpv ? std::vector<std::string>{"mpv", "--no-video", "--no-config", heard.mpvOutput(), url}
            : std::vector<std::string>{program.command};
    ProgramRun run(command, folder.string(), display, environment);
    std::uint32_t window = 0;
    if (!mpv) {
        window = watcher.waitForMap(mapTimeoutMs);
        if (!window) return -1;
        pointer.moveTo(window, kissFmX, kissFmY);
        pointer.click();
    }
    const double ms = waitForSound(output, launched);
    if (window) {
        watcher.requestClose(window);
        run.wait(10000);
    }
    return ms; // mpv is ended by the run's end
}

int firstSampleMode(int runs, const std::string& url, const std::vector<Program>& programs,
                    const HeardOutput& output, const std::string& display) {
    std::vector<std::vector<double>> times(programs.size());
    for (int round = 1; round <= runs; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const double ms = firstSampleRun(programs[i], url, output, display);
            std::printf("round %2d %-14s first sample %7.1f ms\n", round, programs[i].name.c_str(),
                        ms);
            std::fflush(stdout);
            times[i].push_back(ms);
        }
    std::printf("launch to the first sample heard through %s (ms):\n", output.name());
    for (std::size_t i = 0; i < programs.size(); ++i)
        printSpread("first sample", programs[i].name, positive(times[i]));
    printRatios("first sample", programs, times);
    return 0;
}

std::vector<Program> programsFrom(int argc, char** argv, int first) {
    std::vector<Program> programs;
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        const auto equals = word.find('=');
        if (equals == std::string::npos) continue;
        std::string command = word.substr(equals + 1);
        if (command != "mpv") command = fs::absolute(command).string();
        programs.push_back({word.substr(0, equals), command});
    }
    return programs;
}

int usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s window <runs> NAME=PROGRAM ...\n"
                 "       %s first-sample <runs> <url> NAME=PROGRAM|NAME=mpv ...\n",
                 self, self);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage(argv[0]);
    const std::string mode = argv[1];
    const int runs = std::max(1, std::atoi(argv[2]));
    std::unique_ptr<VirtualDisplay> own;
    std::string display;
    const char* choice = std::getenv("BENCH_DISPLAY");
    if (choice && std::string(choice) == "current" && std::getenv("DISPLAY")) {
        display = std::getenv("DISPLAY");
    } else {
        own = std::make_unique<VirtualDisplay>();
        display = own->name();
    }
    if (display.empty()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const HeardOutput output(HeardOutput::diskChosen());
    if (!output.ready()) {
        std::fprintf(stderr, "the sound server did not start (pulseaudio, pactl, parec)\n");
        return 1;
    }
    if (mode == "window") {
        const auto programs = programsFrom(argc, argv, 3);
        return programs.empty() ? usage(argv[0]) : windowMode(runs, programs, output, display);
    }
    if (mode == "first-sample" && argc >= 5) {
        const auto programs = programsFrom(argc, argv, 4);
        return programs.empty() ? usage(argv[0])
                                : firstSampleMode(runs, argv[3], programs, output, display);
    }
    return usage(argv[0]);
}
