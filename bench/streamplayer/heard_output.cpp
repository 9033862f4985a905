#include "heard_output.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace streamplayer::bench {

namespace fs = std::filesystem;
using testing::ProgramRun;

bool HeardOutput::diskChosen() {
    const char* chosen = std::getenv("BENCH_OUTPUT");
    return chosen && std::string(chosen) == "disk";
}

HeardOutput::HeardOutput(bool disk) : disk_(disk) {
    if (disk_) return;
    server_ = std::make_unique<radiotest::SoundServer>();
    if (!server_->running()) return;
    // Asks for more latency than any player, so that the players' requests set the sink's.
    keeper_ = std::make_unique<radiotest::ChildProcess>(std::vector<std::string>{
        "pacat", "--server=" + server_->address(), "--raw", "--format=s16le", "--rate=44100",
        "--channels=2", "--latency-msec=200", "--client-name=keeper", "/dev/zero"});
}

HeardOutput::~HeardOutput() = default;

bool HeardOutput::ready() const {
    return disk_ || server_->running();
}

const char* HeardOutput::name() const {
    return disk_ ? "SDL's disk output" : "PulseAudio, null sink";
}

ProgramRun::Environment HeardOutput::environment(const fs::path& file) const {
    if (disk_) return {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file.string()}};
    return {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", server_->address()}};
}

std::string HeardOutput::mpvOutput() const {
    return disk_ ? "--ao=sdl" : "--ao=pulse";
}

std::unique_ptr<ProgramRun> HeardOutput::record(const fs::path& file,
                                                const std::string& display) const {
    if (disk_) return nullptr;
    auto recorder = std::make_unique<ProgramRun>(
        std::vector<std::string>{"parec", "--server=" + server_->address(), "-d",
                                 server_->monitor(), "--raw", "--format=s16le", "--rate=44100",
                                 "--channels=2", "--latency-msec=10", file.string()},
        file.parent_path().string(), display, ProgramRun::Environment{});
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // connected
    return recorder;
}

} // namespace streamplayer::bench
