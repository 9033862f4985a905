#pragma once
// A private PulseAudio sound server for one test: a folder of its own, a null sink, anonymous
// clients on a socket only it uses. A program told its address (PULSE_SERVER) plays into it,
// and the test reads what the server lists, as a desktop's sound settings do.
#include "support/process.h"
#include "support/temp_dir.h"

#include <memory>
#include <string>

namespace radiotest {

class SoundServer {
  public:
    SoundServer(); // running() is false when pulseaudio is not installed or did not start
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool running() const { return ready_; }
    // The value of PULSE_SERVER that leads a client here.
    std::string address() const;
    // The null sink's monitor: what the sink plays, for a recorder (parec -d).
    std::string monitor() const { return "radio_test.monitor"; }
    pid_t pid() const { return daemon_ ? daemon_->pid() : -1; }
    // What `pactl list sink-inputs` prints for this server: the streams playing into it with
    // their properties; "" when it does not answer.
    std::string sinkInputs() const;
    // Polls until a stream's properties hold `text`, for at most timeoutMs; false otherwise.
    bool waitForSinkInput(const std::string& text, int timeoutMs) const;

  private:
    TempDir folder_;
    std::unique_ptr<ChildProcess> daemon_;
    bool ready_ = false;
};

} // namespace radiotest
