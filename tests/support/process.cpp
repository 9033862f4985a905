#include "process.h"

#include "files.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace radiotest {
namespace {

pid_t spawn(const std::vector<std::string>& argv, bool quiet) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return r == 0 ? pid : -1;
}

// The exit code once the child has ended within the timeout; -1 otherwise (still running
// when `reaped` is false).
int waitChild(pid_t pid, int timeoutMs, bool& reaped) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    reaped = false;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            reaped = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (r < 0) {
            reaped = true;
            return -1;
        }
        if (std::chrono::steady_clock::now() >= until) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

int runProgram(const std::vector<std::string>& argv, int timeoutMs) {
    ChildProcess child(argv);
    if (!child.running()) return -1;
    return child.wait(timeoutMs);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, bool quiet)
    : pid_(spawn(argv, quiet)) {}

ChildProcess::~ChildProcess() {
    stop();
}

int ChildProcess::wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    bool reaped = false;
    const int code = waitChild(pid_, timeoutMs, reaped);
    if (reaped) pid_ = -1;
    return code;
}

void ChildProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    bool reaped = false;
    waitChild(pid_, 1000, reaped);
    if (!reaped) {
        ::kill(pid_, SIGKILL);
        waitChild(pid_, 5000, reaped);
    }
    pid_ = -1;
}

double statTicks(const std::string& statPath, bool waitedChildren) {
    const std::string stat = readFile(statPath);
    // The name in parentheses may hold blanks; the fields are counted after its end.
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) // state .. cmajflt
        fields >> skipped;
    const int last = waitedChildren ? 17 : 15; // utime stime [cutime cstime]
    double ticks = 0;
    for (int field = 14; field <= last; ++field) {
        double value = 0;
        fields >> value;
        ticks += value;
    }
    return ticks;
}

} // namespace radiotest
