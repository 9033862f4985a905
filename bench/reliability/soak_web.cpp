// A long run of the web player through its window: the sixteen station links clicked in turn,
// every station on this machine (a build with every host at 127.0.0.1).
//   soak_web <rounds> <program folder>
// Prints resident memory of the program and of the web engine's processes every 100 rounds;
// ends through the program's own shutdown with exit code 0.
#include "soak_memory.h"

#include "controls.h"
#include "event_loop.h"
#include "shutdown.h"
#include "startup.h"

#include "support/stream_server.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace webplayer;

// A click as the user makes it, then the loop's handling of its event.
bool clickAndHandle(int control) {
    toolkit::clickControl(control);
    for (int tries = 0; tries < 250; ++tries) {
        const toolkit::Event event = toolkit::waitEvent(20);
        if (event.kind == toolkit::eventKind::control && event.control == control) {
            handleEvent(event);
            return true;
        }
    }
    return false;
}

// The stations' servers on their own ports, where those are free; a station whose port is
// taken simply fails to play, as a station that is off the air.
std::vector<std::unique_ptr<radiotest::StreamServer>> stationServers() {
    const struct {
        std::uint16_t port;
        std::vector<const char*> streams;
        std::vector<std::pair<const char*, const char*>> playlists; // path, type
    } stations[] = {
        {8000,
         {"/Loveradio_96_stereo.mp3", "/kissfm.mp3", "/radio13-128-mp3"},
         {{"/folk128.m3u", "audio/x-mpegurl"}}},
        {8004, {"/a-rock"}, {}},
        {8111, {"/makkirus128.mp3"}, {}},
        {8128, {"/"}, {}},
        {8080, {"/radio-perec"}, {}},
        {80,
         {"/radiomayak_fm"},
         {{"/nashe.m3u", "audio/x-mpegurl"},
          {"/listen/Lugaradio_192.m3u", "audio/x-mpegurl"},
          {"/asx.asx?uid=55921&bit=128", "video/x-ms-asf"}}},
    };
    std::vector<std::unique_ptr<radiotest::StreamServer>> servers;
    for (const auto& station : stations) {
        try {
            auto server = std::make_unique<radiotest::StreamServer>(station.port);
            for (const char* path : station.streams)
                server->addStream(path);
            const std::string target =
                server->url(station.streams.empty() ? "/" : station.streams[0]);
            for (const auto& [path, type] : station.playlists) {
                const std::string body =
                    std::string(type) == "video/x-ms-asf"
                        ? "<asx version=\"3.0\"><entry><ref href=\"" + target + "\"/></entry></asx>"
                        : target + "\r\n";
                server->addResponse(path, type, body);
            }
            servers.push_back(std::move(server));
        } catch (const std::runtime_error&) {
            std::printf("port %u taken: its stations stay silent\n", unsigned(station.port));
        }
    }
    return servers;
}

// The stations live in a process of their own, made before any thread exists, so that their
// memory (the test server keeps a finished thread per connection until it is destroyed) is
// not counted as the player's. Returns its pid once every port is bound or given up.
pid_t startStationProcess() {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(ready[0]);
        const auto servers = stationServers();
        const char up = 1;
        (void)!::write(ready[1], &up, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char up = 0;
    (void)!::read(ready[0], &up, 1);
    ::close(ready[0]);
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int rounds = std::atoi(argv[1]);
    const pid_t stations = startStationProcess();
    initialisePlatform();
    startPlayer(std::string(argv[2]) + "/webplayer");
    int failed = 0;
    for (int round = 1; round <= rounds; ++round) {
        const int link = control::firstStation + (round - 1) % 16;
        failed += !clickAndHandle(link);
        failed += !webview::waitUntilLoaded(control::playerView, 10000);
        webview::waitForPlayer(control::playerView, 3000);
        soak::report(round, stations);
    }
    std::printf("failed rounds %d\n", failed);
    ::kill(stations, SIGKILL);
    ::waitpid(stations, nullptr, 0);
    releasePlayer();
    return 0;
}
