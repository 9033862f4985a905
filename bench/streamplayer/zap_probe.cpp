// Zap time of the stream player on every path a listener starts a station by, beside mpv and
// the server's own floor, in alternating rounds so that all of them meet the same machine.
//   streamplayer_zap_probe <rounds> NAME=PROGRAM NAME=PROGRAM ...
// Paths (ZAP_PATHS, default all): quick ("Kiss FM" link), catalogue (row 4 of "Playlist FM"),
// directory (row 4 of the results of a search, from a fake directory on 127.0.0.1), address
// (the address typed into the entry, then "Load FM"), openuri (the media controls' OpenUri of the
// address, sent on a private session bus by a connection made before the moment timed).
// Each run starts the program in an empty
// folder on an X display with nothing playing, its stations.conf pointing those stations at a
// local ICY server on 127.0.0.1:8000, brings the path to its last click, and times that click
// (sent through XTEST) -> the first sample that is not silence heard, and the sample from
// which it plays on without a gap (a second connection cuts the first one's sound and starts
// again); when the station saw the click's connection; the connections the server saw and the
// gaps heard per click.
// Peers in the same rounds: mpv (idle, its IPC `loadfile` of the same stream) and the floor,
// a plain socket client's time to the first audio byte.
// Sound goes through a private PulseAudio with a null sink whose monitor is recorded, and in
// the same rounds through SDL's disk output (ZAP_OUTPUTS, default "pulse disk"; mpv through SDL
// there; see heard_output.h). Runs on a fresh Xvfb unless BENCH_DISPLAY=current.
#include "bus_call.h"
#include "heard_output.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "x_click.h"
#include "x_session.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using streamplayer::bench::HeardOutput;
using streamplayer::bench::MediaControlsCaller;
using streamplayer::bench::XClick;
using streamplayer::testing::ProgramRun;
using streamplayer::testing::VirtualDisplay;
using streamplayer::testing::WindowWatcher;

constexpr int mapTimeoutMs = 20000;
constexpr int sampleTimeoutMs = 20000;
constexpr int listenMs = 2500;
constexpr std::uint16_t stationPort = 8000;
constexpr const char* zapPath = "/zap"; // the address typed, the directory's and mpv's
constexpr const char* searchPath = "/json/stations/search";
// Places in the player window, and row 4 of the catalogue's and the results' lists.
constexpr int kissFmX = 135, kissFmY = 145;
constexpr int catalogueLinkX = 297, catalogueLinkY = 170;
constexpr int entryX = 260, entryY = 196;
constexpr int loadX = 367, loadY = 170;
constexpr int rowX = 150, rowY = 204;
constexpr int searchEntryX = 100, searchEntryY = 462;

struct Program {
    std::string name;
    std::string command;
};

struct Run {
    double ms = -1;        // the first sample
    double steadyMs = -1;  // the sample from which it plays on without a gap
    double connectMs = -1; // the station saw the click's connection (its first one)
    int gaps = 0;          // silences after the first sample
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

// What the output holds after the click, read as it is written: when sound first came, and
// when it last came back after a silence long enough to be a restart (a gap, not a zero
// crossing): the moment from which the station plays on.
class Listener {
  public:
    explicit Listener(fs::path file) : file_(std::move(file)) {}
    void skipWhatIsThere() {
        read([](char) {});
    }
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

// Listens from the click until the station has had time for a second connection; notes when
// the station saw the click's first connection, which splits the time into the player's way
// to the network and its way from the first byte to the sound.
Run listenAfter(Listener& listener, Clock::time_point clicked,
                const radiotest::StreamServer& station) {
    Run result;
    const int before = station.connectionCount();
    const auto end = clicked + std::chrono::milliseconds(listenMs);
    while (Clock::now() < end || (listener.firstMs < 0 && msSince(clicked) < sampleTimeoutMs)) {
        if (result.connectMs < 0 && station.connectionCount() > before)
            result.connectMs = msSince(clicked);
        listener.listen(msSince(clicked));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    result.ms = listener.firstMs;
    result.steadyMs = listener.steadyMs;
    result.gaps = listener.gaps;
    return result;
}

// ---- The stations and the directory ----------------------------------------------------------

struct Servers {
    radiotest::StreamServer station{stationPort};
    radiotest::StreamServer directory;
    Servers() {
        // Longer than a run listens: the loop's seam (a short silence) is not heard as a gap.
        radiotest::StreamOptions live;
        live.body = radiotest::sineMp3(10.0);
        for (const char* path :
             {"/europaplus128", "/kiev", "/Loveradio_96_stereo.mp3", "/kissfm.mp3", zapPath})
            station.addStream(path, live);
        std::string json = "[";
        for (int i = 0; i < 6; ++i)
            json += std::string(i ? "," : "") + "{\"stationuuid\":\"zap-" + std::to_string(i) +
                    "\",\"name\":\"Zap " + std::to_string(i) +
                    "\",\"country\":\"Loopback\",\"bitrate\":128,\"codec\":\"MP3\","
                    "\"url_resolved\":\"" +
                    station.url(zapPath) + "\"}";
        directory.addResponse(searchPath, "application/json", json + "]");
        for (int i = 0; i < 6; ++i)
            directory.addResponse("/json/url/zap-" + std::to_string(i), "application/json",
                                  "{\"ok\":true}");
    }
};

// ---- The player ------------------------------------------------------------------------------

void xdotool(const std::vector<std::string>& words, const std::string& display,
             const fs::path& folder) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), words.begin(), words.end());
    ProgramRun run(command, folder.string(), display, {});
    run.wait(5000);
}

void clickAt(XClick& pointer, std::uint32_t window, int x, int y) {
    pointer.moveTo(window, x, y);
    pointer.click();
}

// Brings the path to its last click: returns the window to click in and moves the pointer to
// the place; 0 when a window did not come.
std::uint32_t prepare(const std::string& path, std::uint32_t player, WindowWatcher& watcher,
                      XClick& pointer, Servers& servers, const std::string& display,
                      const fs::path& folder) {
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    if (path == "quick") {
        pointer.moveTo(player, kissFmX, kissFmY);
        settle();
        return player;
    }
    if (path == "address") {
        clickAt(pointer, player, entryX, entryY);
        xdotool({"key", "--window", std::to_string(player), "ctrl+a"}, display, folder);
        xdotool({"type", "--window", std::to_string(player), "--delay", "2",
                 servers.station.url(zapPath)},
                display, folder);
        pointer.moveTo(player, loadX, loadY);
        settle();
        return player;
    }
    clickAt(pointer, player, catalogueLinkX, catalogueLinkY);
    const auto catalogue = watcher.waitForMap(mapTimeoutMs);
    if (!catalogue) return 0;
    settle();
    if (path == "catalogue") {
        pointer.moveTo(catalogue, rowX, rowY);
        settle();
        return catalogue;
    }
    const int searched = servers.directory.requestCount(searchPath);
    clickAt(pointer, catalogue, searchEntryX, searchEntryY);
    xdotool({"type", "--delay", "2", "zap"}, display, folder);
    xdotool({"key", "Return"}, display, folder);
    const auto results = watcher.waitForMap(mapTimeoutMs);
    if (!results) return 0;
    for (int i = 0; i < 1000 && servers.directory.requestCount(searchPath) == searched; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    settle(); // the rows shown
    pointer.moveTo(results, rowX, rowY);
    settle();
    return results;
}

fs::path writeStationsConf(const fs::path& folder, const Servers& servers) {
    const fs::path config = folder / "config";
    fs::create_directories(config / "radioplayers");
    std::ofstream(config / "radioplayers" / "stations.conf")
        << "hostKissFm = 127.0.0.1\nhostCatalogue3 = 127.0.0.1\nhostCatalogue4 = 127.0.0.1\n"
           "hostCatalogue5 = 127.0.0.1\ndirectoryBase = http://localhost:"
        << servers.directory.port() << "\n";
    return config;
}

// A session bus of the run's own, for the media controls: its address once it listens.
class PrivateBus {
  public:
    PrivateBus(const fs::path& folder, const std::string& display)
        : socket_(folder / "bus"), daemon_({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                            "--address=unix:path=" + socket_.string()},
                                           folder.string(), display, {}) {
        for (int i = 0; i < 500 && !fs::exists(socket_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string address() const { return "unix:path=" + socket_.string(); }

  private:
    fs::path socket_;
    ProgramRun daemon_;
};

constexpr const char* mediaPlayerName = "org.mpris.MediaPlayer2.streamplayer";

Run playerRun(const Program& program, const std::string& path, Servers& servers,
              const HeardOutput& output, const std::string& display) {
    const radiotest::TempDir temp;
    const fs::path folder = temp.path();
    const fs::path sound = folder / "output.raw";
    auto environment = output.environment(sound);
    environment.push_back({"XDG_CONFIG_HOME", writeStationsConf(folder, servers).string()});
    std::optional<PrivateBus> bus;
    if (path == "openuri") {
        bus.emplace(folder, display);
        environment.push_back({"DBUS_SESSION_BUS_ADDRESS", bus->address()});
    }
    const auto recorder = output.record(sound, display);
    WindowWatcher watcher(display);
    XClick pointer(display);
    ProgramRun run({program.command}, folder.string(), display, environment);
    const auto player = watcher.waitForMap(mapTimeoutMs);
    if (!player) return {};
    std::optional<MediaControlsCaller> caller;
    if (bus) {
        caller.emplace(bus->address());
        if (!caller->waitForPlayer(mediaPlayerName, 10000)) return {};
    } else if (!prepare(path, player, watcher, pointer, servers, display, folder)) {
        return {};
    }
    Listener listener(sound);
    listener.skipWhatIsThere(); // silence so far
    const int connectionsBefore = servers.station.connectionCount();
    const auto clicked = Clock::now();
    if (caller)
        caller->openUri(mediaPlayerName, servers.station.url(zapPath));
    else
        pointer.click();
    Run result = listenAfter(listener, clicked, servers.station);
    result.connections = servers.station.connectionCount() - connectionsBefore;
    watcher.requestClose(player);
    run.wait(10000);
    return result;
}

// ---- mpv and the floor -----------------------------------------------------------------------

// A connected socket to mpv's IPC server at `path`; -1 when it does not answer within 10 s.
int connectTo(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    for (int i = 0; i < 1000; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

Run mpvRun(Servers& servers, const HeardOutput& output, const std::string& display) {
    const radiotest::TempDir temp;
    const fs::path folder = temp.path();
    const fs::path sound = folder / "output.raw";
    const fs::path socketPath = folder / "mpv.socket";
    const auto recorder = output.record(sound, display);
    ProgramRun run({"mpv", "--idle=yes", "--no-config", "--no-video", "--really-quiet",
                    output.mpvOutput(), "--input-ipc-server=" + socketPath.string()},
                   folder.string(), display, output.environment(sound));
    const int ipc = connectTo(socketPath);
    if (ipc < 0) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // settled, as the player is
    Listener listener(sound);
    listener.skipWhatIsThere();
    const int connectionsBefore = servers.station.connectionCount();
    const std::string load =
        "{\"command\":[\"loadfile\",\"" + servers.station.url(zapPath) + "\"]}\n";
    const auto sent = Clock::now();
    const bool written = ::write(ipc, load.data(), load.size()) == ssize_t(load.size());
    Run result = written ? listenAfter(listener, sent, servers.station) : Run{};
    result.connections = servers.station.connectionCount() - connectionsBefore;
    const std::string quit = "{\"command\":[\"quit\"]}\n";
    if (::write(ipc, quit.data(), quit.size()) < 0) {
    } // the run's end kills it otherwise
    ::close(ipc);
    run.wait(5000);
    return result;
}

// A plain socket client: connect, ask, the first byte of audio after the headers.
Run floorRun() {
    Run result;
    const auto start = Clock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(stationPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request =
        std::string("GET ") + zapPath + " HTTP/1.0\r\nHost: 127.0.0.1\r\nIcy-MetaData: 1\r\n\r\n";
    const bool connected =
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (connected) result.connectMs = msSince(start);
    if (connected && ::write(fd, request.data(), request.size()) == ssize_t(request.size())) {
        std::string received;
        pollfd wait{fd, POLLIN, 0};
        while (::poll(&wait, 1, 5000) == 1) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, std::size_t(n));
            const auto end = received.find("\r\n\r\n");
            if (end != std::string::npos && received.size() > end + 4) {
                result.ms = result.steadyMs = msSince(start);
                break;
            }
        }
    }
    ::close(fd);
    result.connections = 1;
    return result;
}

// ---- The table -------------------------------------------------------------------------------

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

// The words of environment variable `name`, or of `otherwise` when it is not set.
std::vector<std::string> wordsOf(const char* name, const char* otherwise) {
    const char* chosen = std::getenv(name);
    std::istringstream text(chosen ? chosen : otherwise);
    std::vector<std::string> words;
    for (std::string word; text >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> pathsToRun() {
    return wordsOf("ZAP_PATHS", "quick catalogue directory address openuri");
}

using Results = std::map<std::string, std::vector<Run>>; // by "path program", mpv, floor

std::vector<double> figure(const std::vector<Run>& runs, double Run::*field) {
    std::vector<double> values;
    for (const Run& r : runs)
        if (r.*field > 0) values.push_back(r.*field);
    return values;
}

std::vector<double> counts(const std::vector<Run>& runs, int Run::*field) {
    std::vector<double> values;
    for (const Run& r : runs)
        values.push_back(r.*field);
    return values;
}

std::string spread(const std::vector<double>& values) {
    char text[64];
    std::snprintf(text, sizeof text, "%6.1f %6.1f %6.1f", quantile(values, 0),
                  quantile(values, 0.5), quantile(values, 1));
    return text;
}

// Round by round: this row's first sample over mpv's.
std::vector<double> ratios(const std::vector<Run>& runs, const std::vector<Run>& mpv) {
    std::vector<double> values;
    for (std::size_t i = 0; i < runs.size() && i < mpv.size(); ++i)
        if (runs[i].ms > 0 && mpv[i].ms > 0) values.push_back(runs[i].ms / mpv[i].ms);
    return values;
}

void report(const std::vector<std::string>& order, Results& results, const HeardOutput& output,
            std::vector<Run>& floor) {
    results["floor"] = floor;
    const double floorMs = quantile(figure(floor, &Run::ms), 0.5);
    std::printf("\nclick -> first sample heard through %s, ms (min median max), over %zu rounds;"
                "\nthe floor is a socket client's first audio byte, mpv its IPC loadfile\n",
                output.name(), floor.size());
    std::printf("  %-22s %-21s %-21s %-10s %-12s %-5s %-17s %s\n", "path", "first sample",
                "plays on from", "connected", "connections", "gaps", "/ mpv (per round)",
                "over floor");
    for (const auto& key : order) {
        const auto& runs = results[key];
        const auto first = figure(runs, &Run::ms);
        const auto ratio = ratios(runs, results["mpv"]);
        char versus[64] = "", over[32] = "";
        if (key != "mpv" && key != "floor")
            std::snprintf(versus, sizeof versus, "%.2f %.2f %.2f", quantile(ratio, 0),
                          quantile(ratio, 0.5), quantile(ratio, 1));
        if (key != "floor")
            std::snprintf(over, sizeof over, "%+.1f", quantile(first, 0.5) - floorMs);
        std::printf(
            "  %-22s %-21s %-21s %-10.1f %-12.0f %-5.0f %-17s %s   (%zu of %zu heard)\n",
            key.c_str(), spread(first).c_str(), spread(figure(runs, &Run::steadyMs)).c_str(),
            quantile(figure(runs, &Run::connectMs), 0.5),
            quantile(counts(runs, &Run::connections), 0.5), quantile(counts(runs, &Run::gaps), 0.5),
            versus, over, first.size(), runs.size());
    }
}

void printRun(int round, const std::string& key, const Run& r) {
    std::printf("round %2d %-38s first sample %7.1f ms  plays on from %7.1f ms  connected at "
                "%6.1f ms  connections %d  "
                "gaps %d\n",
                round, key.c_str(), r.ms, r.steadyMs, r.connectMs, r.connections, r.gaps);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <rounds> NAME=PROGRAM ...\n", argv[0]);
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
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
    std::vector<std::unique_ptr<HeardOutput>> outputs;
    for (const auto& kind : wordsOf("ZAP_OUTPUTS", "pulse disk")) {
        outputs.push_back(std::make_unique<HeardOutput>(kind == "disk"));
        if (!outputs.back()->ready()) {
            std::fprintf(stderr, "the sound server did not start (pulseaudio, pactl, parec)\n");
            return 1;
        }
    }
    Servers servers;
    std::vector<std::string> order;
    for (const auto& path : pathsToRun())
        for (const Program& program : programs)
            order.push_back(path + " " + program.name);
    order.push_back("mpv");
    order.push_back("floor");
    // A first start reads the program, its modules and fonts from disk, and the sound server
    // meets its first clients: not a zap a listener makes twice.
    for (const auto& output : outputs) {
        for (const Program& program : programs)
            printRun(0, "warm-up " + program.name,
                     playerRun(program, pathsToRun().front(), servers, *output, display));
        printRun(0, "warm-up mpv", mpvRun(servers, *output, display));
    }
    std::vector<Results> results(outputs.size());
    std::vector<Run> floor;
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t o = 0; o < outputs.size(); ++o) {
            const std::string suffix = o ? " (" + std::string(outputs[o]->name()) + ")" : "";
            for (const auto& path : pathsToRun())
                for (const Program& program : programs) {
                    const Run r = playerRun(program, path, servers, *outputs[o], display);
                    printRun(round, path + " " + program.name + suffix, r);
                    results[o][path + " " + program.name].push_back(r);
                }
            const Run m = mpvRun(servers, *outputs[o], display);
            printRun(round, "mpv" + suffix, m);
            results[o]["mpv"].push_back(m);
        }
        floor.push_back(floorRun());
        printRun(round, "floor", floor.back());
    }
    for (std::size_t o = 0; o < outputs.size(); ++o)
        report(order, results[o], *outputs[o], floor);
    return 0;
}
