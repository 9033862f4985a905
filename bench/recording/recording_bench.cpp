// The audio engine playing one station for a while, recording it or not, for recording_cpu.sh
// to measure from outside:
//   recording_bench <url> plain|recording <seconds> <folder>
// Prints "ready" once the station plays (and records), then holds it; at the end it prints how
// many bytes the recording wrote. Exit code 1 when the station does not play or record.
#include "audio/audio.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

std::uintmax_t bytesUnder(const std::string& folder) {
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: recording_bench <url> plain|recording <seconds> <folder>\n");
        return 2;
    }
    const std::string url = argv[1], mode = argv[2], folder = argv[4];
    const int seconds = std::stoi(argv[3]);
    audio::initialise();
    const audio::Handle h = audio::openUrl(url);
    if (!h || !audio::play(h)) return 1;
    for (int i = 0; i < 100 && audio::positionBytes(h) <= 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (mode == "recording" && !audio::startRecording(h, {folder, "Bench station", true})) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    audio::stopRecording(h);
    audio::waitForRecordingFiles(5000);
    std::printf("recorded %ju bytes, state %d, heard %.1f s in %d s\n", bytesUnder(folder),
                int(audio::recordingOf(h)), audio::bytesToSeconds(h, audio::positionBytes(h)),
                seconds);
    audio::freeStream(h);
    return 0;
}
