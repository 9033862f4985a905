#pragma once
// Small helpers of the stream player's tests: temporary working folders and files.
#include "support/files.h"
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace streamplayer::testing {

// A fresh folder under the system's temp folder, made the working directory while it lives;
// removed with everything in it afterwards.
// path() is native and ends without "/"; file(name) is path + "/" + name.
class TempFolder : public radiotest::TempDir {
  public:
    TempFolder() : TempDir(Enter::yes) {}
};

void writeFile(const std::string& nativePath, std::string_view bytes);
using radiotest::readFile; // "" when missing
bool exists(const std::string& nativePath);

// A quiet 16-bit stereo 44.1 kHz WAV file.
void writeWav(const std::string& nativePath, double seconds);

// Guards a step that must not wait on a FIFO. Should the step still run after the limit, the
// watchdog opens the FIFO for writing over and over, which lets every reader that waits in
// open go on (it then reads an empty file), and records that it had to: a test fails
// instead of hanging.
class FifoWatchdog {
  public:
    explicit FifoWatchdog(std::string nativePath,
                          std::chrono::seconds limit = std::chrono::seconds(20));
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool hadToRelease() const { return released_; }

  private:
    void watch(std::chrono::seconds limit);

    std::string path_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::atomic<bool> released_{false};
    std::thread thread_;
};

// UTF-8 literal -> program text (cp1251).
std::string cp(std::string_view utf8);

} // namespace streamplayer::testing
