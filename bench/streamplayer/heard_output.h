#pragma once
// Where the benchmarks' players send their sound, and how the benchmark hears it: a private
// PulseAudio with a null sink, its monitor recorded into a file as raw 16-bit stereo; or SDL's
// disk output writing that file itself (mpv through SDL then). A silent stream keeps the sink
// running, so that every run meets it as the first did and the monitor hands on what is mixed
// as it is mixed.
#include "support/process.h"
#include "support/sound_server.h"
#include "x_session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace streamplayer::bench {

class HeardOutput {
  public:
    explicit HeardOutput(bool disk);
    ~HeardOutput();
    // BENCH_OUTPUT=disk asks for the disk output.
    static bool diskChosen();
    HeardOutput(const HeardOutput&) = delete;
    HeardOutput& operator=(const HeardOutput&) = delete;

    bool ready() const;
    const char* name() const;
    // What a player or mpv is started with so that its sound ends up in `file`.
    testing::ProgramRun::Environment environment(const std::filesystem::path& file) const;
    std::string mpvOutput() const; // mpv's --ao=...
    // Records what the sink plays into `file` from now on, until the recorder ends; nothing
    // for the disk output, which writes the file itself.
    std::unique_ptr<testing::ProgramRun> record(const std::filesystem::path& file,
                                                const std::string& display) const;

  private:
    bool disk_;
    std::unique_ptr<radiotest::SoundServer> server_;
    std::unique_ptr<radiotest::ChildProcess> keeper_; // ends before the server
};

} // namespace streamplayer::bench
