#pragma once
// Child processes for the runs of the real program: the program itself, a virtual X display
// and the X tools that act as the user. Every wait is bounded.
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace webplayer::testing {

struct Launch {
    std::vector<std::string> arguments;   // program first, looked up in PATH
    std::vector<std::string> environment; // NAME=value, added to this process's environment
    std::string folder;                   // working directory; "" keeps this one's
};

// A started child; killed (and reaped) when it is still running at destruction.
class Process {
  public:
    explicit Process(const Launch& launch, int standardOutput = -1);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // Exit code when it ended within timeoutMs (-1 when killed by a signal); nothing otherwise.
    std::optional<int> waitForExit(int timeoutMs);
    void kill();

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end within timeoutMs; its standard output, or nothing when it failed
// or took too long.
std::optional<std::string> runCommand(const Launch& launch, int timeoutMs);

// An Xvfb server on a display number of its own choosing.
class VirtualDisplay {
  public:
    VirtualDisplay();
    const std::string& name() const { return name_; } // ":N", "" when it did not start
    std::string environment() const { return "DISPLAY=" + name_; }

  private:
    std::optional<Process> server_;
    std::string name_;
};

// Polls check every 50 ms for at most timeoutMs.
bool waitFor(int timeoutMs, const std::function<bool()>& check);

} // namespace webplayer::testing
