// Zap time and playing CPU of the audio engine on a live MP3 stream, side by side with the
// server's own floor and with mpv on the same stream, in the same run.
//   audio_bench zap <url> [rounds]     open call -> first sample handed to the output
//   audio_bench cpu <url> [seconds]    CPU seconds per minute while playing
//   audio_bench hold idle|playing|paused|stopped <url> <seconds>
//                                      the engine in one state for that long, measured from
//                                      outside (output_cpu.sh, through a real sound server)
// Run by audio_bench.sh against a loopback Icecast. Audio goes to the silent clock
// (SDL_AUDIODRIVER=dummy) and mpv to its PCM/null outputs, so no sound card is needed.
#include "audio/audio.h"
#include "audio/diagnostics.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_media.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

struct Address {
    std::string host;
    int port = 80;
    std::string path = "/";
};

Address parse(const std::string& url) {
    Address a;
    std::string rest = url.substr(url.find("://") + 3);
    const auto slash = rest.find('/');
    if (slash != std::string::npos) {
        a.path = rest.substr(slash);
        rest = rest.substr(0, slash);
    }
    const auto colon = rest.find(':');
    a.host = rest.substr(0, colon);
    if (colon != std::string::npos) a.port = std::stoi(rest.substr(colon + 1));
    return a;
}

// The server's floor: connect, ask, and wait for the first body byte after the headers.
std::optional<double> serverFloor(const Address& a) {
    const auto start = Clock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(a.port));
    ::inet_pton(AF_INET, a.host.c_str(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    const std::string request = "GET " + a.path + " HTTP/1.0\r\nHost: " + a.host + "\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string got;
    std::optional<double> result;
    while (since(start) < 10) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
        const auto end = got.find("\r\n\r\n");
        if (end != std::string::npos && got.size() > end + 4) {
            result = since(start);
            break;
        }
    }
    ::close(fd);
    return result;
}

std::optional<double> engineZap(const std::string& url) {
    const audio::Handle h = audio::openUrl(url);
    if (!h) return std::nullopt;
    audio::play(h);
    std::optional<double> zap;
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!(zap = audio::diagnostics::secondsToFirstOutput(h)) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    audio::freeStream(h);
    return zap;
}

// mpv from launch to the first PCM byte in a FIFO.
std::optional<double> mpvFirstPcm(const std::string& source, const std::string& folder) {
    const std::string fifo = folder + "/pcm.fifo";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) return std::nullopt;
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const auto start = Clock::now();
    radiotest::ChildProcess mpv({"mpv", "--no-config", "--no-video", "--really-quiet", "--ao=pcm",
                                 "--ao-pcm-waveheader=no", "--ao-pcm-file=" + fifo, source});
    std::optional<double> result;
    while (mpv.running() && since(start) < 10) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) <= 0 || !(p.revents & POLLIN)) continue;
        char byte;
        if (::read(fd, &byte, 1) == 1) {
            result = since(start);
            break;
        }
    }
    ::close(fd);
    mpv.stop();
    return result;
}

struct Stats {
    std::vector<double> values;
    int failures = 0;
    void add(std::optional<double> v) {
        if (v)
            values.push_back(*v * 1000);
        else
            ++failures;
    }
    std::string summary() const {
        if (values.empty()) return "no result";
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        char line[160];
        std::snprintf(line, sizeof line,
                      "median %7.1f ms  min %7.1f  max %7.1f  (%zu runs, %d failed)",
                      v[v.size() / 2], v.front(), v.back(), v.size(), failures);
        return line;
    }
};

// Runs `measure` while a plain socket client connects at the same moment, so both meet the
// server in the same state (Icecast serves new listeners only between reads of its source).
template <class Measure>
std::pair<std::optional<double>, std::optional<double>> besideFloor(const Address& a,
                                                                    Measure measure) {
    std::optional<double> floor;
    std::thread client([&] { floor = serverFloor(a); });
    const std::optional<double> value = measure();
    client.join();
    return {value, floor};
}

int zap(const std::string& url, int rounds) {
    radiotest::TempDir dir;
    const std::string localWav = dir.file("local.wav");
    radiotest::writeFile(localWav, radiotest::sineWav(2, 440));
    const Address address = parse(url);
    Stats floor, engine, engineOver, mpv, mpvOver, mpvLocal;
    for (int i = 0; i < rounds; ++i) {
        const auto [ours, floorA] = besideFloor(address, [&] { return engineZap(url); });
        engine.add(ours);
        floor.add(floorA);
        if (ours && floorA) engineOver.add(*ours - *floorA);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto [theirs, floorB] =
            besideFloor(address, [&] { return mpvFirstPcm(url, dir.path()); });
        mpv.add(theirs);
        floor.add(floorB);
        if (theirs && floorB) mpvOver.add(*theirs - *floorB);
        mpvLocal.add(mpvFirstPcm(localWav, dir.path()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::printf("zap time on %s (each client beside a plain socket client started with it)\n",
                url.c_str());
    std::printf("  server floor, first body byte     %s\n", floor.summary().c_str());
    std::printf("  audio engine, first sample out    %s\n", engine.summary().c_str());
    std::printf("    over its floor                  %s\n", engineOver.summary().c_str());
    std::printf("  mpv, launch to first PCM          %s\n", mpv.summary().c_str());
    std::printf("    over its floor                  %s\n", mpvOver.summary().c_str());
    std::printf("  mpv on a local WAV (its start-up) %s\n", mpvLocal.summary().c_str());
    return 0;
}

double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    const auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

int cpu(const std::string& url, int seconds) {
    const audio::Handle h = audio::openUrl(url);
    if (!h) {
        std::printf("cannot open %s\n", url.c_str());
        return 1;
    }
    audio::play(h);
    radiotest::ChildProcess mpv(
        {"mpv", "--no-config", "--no-video", "--really-quiet", "--ao=null", url});
    std::this_thread::sleep_for(std::chrono::seconds(3)); // both past their start
    const double ours0 = processCpuSeconds(0), theirs0 = processCpuSeconds(mpv.pid());
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double wall = since(start);
    const double ours = processCpuSeconds(0) - ours0;
    const double theirs = processCpuSeconds(mpv.pid()) - theirs0;
    const bool stillPlaying = audio::activityOf(h) == audio::activity::playing;
    audio::freeStream(h);
    std::printf("CPU while playing %s for %.0f s (%s)\n", url.c_str(), wall,
                audio::diagnostics::outputKind().c_str());
    std::printf("  audio engine: %.3f CPU s per minute (%.2f %% of one core)%s\n", ours * 60 / wall,
                ours * 100 / wall, stillPlaying ? "" : "  [stream stopped!]");
    std::printf("  mpv --ao=null: %.3f CPU s per minute (%.2f %% of one core)\n",
                theirs * 60 / wall, theirs * 100 / wall);
    return 0;
}

// Puts the engine into one state and keeps it there: nothing played yet, playing, paused after
// a second of playing, or freed after a second of playing.
int hold(const std::string& state, const std::string& url, int seconds) {
    if (state != "idle") {
        const audio::Handle h = audio::openUrl(url);
        if (!h || !audio::play(h)) {
            std::printf("cannot play %s\n", url.c_str());
            return 1;
        }
        if (state != "playing") {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            if (state == "paused") audio::pause(h);
            if (state == "stopped") audio::freeStream(h);
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s zap|cpu <url> [rounds|seconds]\n"
                     "       %s hold idle|playing|paused|stopped <url> <seconds>\n",
                     argv[0], argv[0]);
        return 2;
    }
    audio::initialise();
    const std::string mode = argv[1], url = argv[2];
    if (mode == "hold" && argc > 4) return hold(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "zap") return zap(url, argc > 3 ? std::atoi(argv[3]) : 10);
    if (mode == "cpu") return cpu(url, argc > 3 ? std::atoi(argv[3]) : 60);
    return 2;
}
