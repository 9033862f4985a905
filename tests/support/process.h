#pragma once
// Starting helper programs (ffmpeg, mpv) from tests and benchmarks, without a shell.
#include <string>
#include <sys/types.h>
#include <vector>

namespace radiotest {

// Runs a program to its end; its exit code, or -1 when it could not run or took longer than
// the timeout (it is then killed).
int runProgram(const std::vector<std::string>& argv, int timeoutMs = 60000);

// A program running beside the test; killed and reaped by the destructor.
class ChildProcess {
  public:
    explicit ChildProcess(const std::vector<std::string>& argv, bool quiet = true);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits for the end; the exit code, or -1 on a timeout or a signal.
    int wait(int timeoutMs);
    void stop(); // SIGTERM, then SIGKILL after a second

  private:
    pid_t pid_ = -1;
};

// CPU time in clock ticks from a /proc/<pid>/stat or /proc/<pid>/task/<tid>/stat file:
// utime + stime, and with `waitedChildren` also cutime + cstime. 0 when the file is gone.
double statTicks(const std::string& statPath, bool waitedChildren = false);

} // namespace radiotest
