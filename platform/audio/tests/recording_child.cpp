// A program that records a station until it is killed, for the recording tests that need a
// process of its own: one killed with SIGKILL mid-recording, and one that records onto a small
// tmpfs mounted in a mount namespace of its own (so nothing else on the machine sees it).
//
//   recording_child <url> <folder> <report file> [<tmpfs size, e.g. 128k>]
//
// Every 100 ms it replaces the report file with "<recording state> <activity> <position>".
// Exit code 77: the tmpfs could not be mounted (not root, no namespaces).
#include "audio/audio.h"

#include <sched.h>
#include <sys/mount.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int cannotMount = 77;

// Before any thread exists: a namespace can only be entered by a process of one thread.
bool mountSmallDisk(const std::string& folder, const std::string& size) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string options = "size=" + size + ",mode=0755";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

void report(const std::string& file, audio::Handle h) {
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << int(audio::recordingOf(h)) << ' ' << audio::activityOf(h) << ' '
            << audio::positionBytes(h) << '\n';
    }
    std::rename(temporary.c_str(), file.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string url = argv[1], folder = argv[2], reportFile = argv[3];
    if (argc > 4 && !mountSmallDisk(folder, argv[4])) return cannotMount;
    audio::initialise();
    audio::setConnectTimeout(3000);
    const audio::Handle h = audio::openUrl(url);
    if (!h || !audio::play(h)) return 3;
    // Once the station has named its title, so that one file is written.
    for (int i = 0; i < 100 && !audio::tags(h, audio::tagKind::meta); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!audio::startRecording(h, {folder, "Station", true})) return 4;
    for (;;) {
        report(reportFile, h);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
