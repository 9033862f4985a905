#include "processes.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace webplayer::testing {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void runChild(const Launch& launch, int standardOutput) {
    if (!launch.folder.empty() && ::chdir(launch.folder.c_str()) != 0) ::_exit(126);
    // As a terminal starts it, whatever the test runner ignores.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        ::signal(sig, SIG_DFL);
    for (const std::string& entry : launch.environment) {
        const auto equals = entry.find('=');
        ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    if (standardOutput >= 0) ::dup2(standardOutput, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& argument : launch.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

int milliseconds(Clock::duration d) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

} // namespace

Process::Process(const Launch& launch, int standardOutput) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) runChild(launch, standardOutput);
}

Process::~Process() {
    kill();
}

std::optional<int> Process::waitForExit(int timeoutMs) {
    if (status_ || pid_ <= 0) return status_;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int raw = 0;
        const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return status_;
        }
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Process::kill() {
    if (pid_ <= 0 || status_) return;
    ::kill(pid_, SIGTERM);
    if (!waitForExit(3000)) {
        ::kill(pid_, SIGKILL);
        waitForExit(3000);
    }
}

std::optional<std::string> runCommand(const Launch& launch, int timeoutMs) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    Process child(launch, pipeEnds[1]);
    ::close(pipeEnds[1]);
    std::string output;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = milliseconds(end - Clock::now());
        if (left <= 0) break;
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    const auto status = child.waitForExit(std::max(0, milliseconds(end - Clock::now())));
    if (!status || *status != 0) return std::nullopt;
    return output;
}

VirtualDisplay::VirtualDisplay() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return;
    ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
    server_.emplace(Launch{{"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                            "1024x768x24", "-nolisten", "tcp", "-noreset"},
                           {},
                           ""});
    ::close(pipeEnds[1]);
    std::string number;
    pollfd p{pipeEnds[0], POLLIN, 0};
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (number.find('\n') == std::string::npos) {
        const int left = milliseconds(end - Clock::now());
        if (left <= 0 || ::poll(&p, 1, left) <= 0) break;
        char buffer[32];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
}

bool waitFor(int timeoutMs, const std::function<bool()>& check) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!check()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace webplayer::testing
