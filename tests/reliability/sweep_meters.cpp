#include "sweep_meters.h"

#include "support/files.h"
#include "support/process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace reliability {
namespace {

using Clock = std::chrono::steady_clock;

using radiotest::readFile;

// utime + stime + cutime + cstime of one process, in clock ticks; 0 when it is gone.
double processTicks(pid_t pid) {
    return radiotest::statTicks("/proc/" + std::to_string(pid) + "/stat", true);
}

void addChildren(pid_t pid, std::vector<pid_t>& found) {
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::istringstream children(readFile(task.path() / "children"));
        for (pid_t child = 0; children >> child;) {
            found.push_back(child);
            addChildren(child, found);
        }
    }
}

long long sinceMs(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

double treeCpuSeconds() {
    std::vector<pid_t> tree{::getpid()};
    addChildren(::getpid(), tree);
    double ticks = 0;
    for (const pid_t pid : tree)
        ticks += processTicks(pid);
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

double residentMb() {
    std::istringstream status(readFile("/proc/self/status"));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

CpuWindow::CpuWindow(const radiotest::StreamServer& server)
    : server_(server), startCpu_(treeCpuSeconds()), startServerCpu_(server.cpuSeconds()),
      start_(Clock::now()) {}

double CpuWindow::seconds() const {
    return (treeCpuSeconds() - startCpu_) - (server_.cpuSeconds() - startServerCpu_);
}

double CpuWindow::share() const {
    const double wall = std::chrono::duration<double>(Clock::now() - start_).count();
    return wall > 0 ? seconds() / wall : 0;
}

AnswerProbe::AnswerProbe(std::function<void()> ask)
    : ask_(std::move(ask)), start_(Clock::now()), thread_([this] { run(); }) {}

AnswerProbe::~AnswerProbe() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
}

void AnswerProbe::stop(const std::function<void()>& serve) {
    stopping_ = true;
    while (!done_)
        serve();
    thread_.join();
}

void AnswerProbe::run() {
    while (!stopping_) {
        const long long asked = sinceMs(start_);
        askedAtMs_ = asked;
        ask_();
        askedAtMs_ = -1;
        longest_ = std::max<int>(longest_, int(sinceMs(start_) - asked));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    done_ = true;
}

int AnswerProbe::longestWaitMs() const {
    const long long asked = askedAtMs_;
    const int outstanding = asked < 0 ? 0 : int(sinceMs(start_) - asked);
    return std::max<int>(longest_, outstanding);
}

Watchdog::Watchdog(std::string row, int limitMs) : row_(std::move(row)) {
    thread_ = std::thread([this, limitMs] {
        std::unique_lock guard(lock_);
        if (done_.wait_for(guard, std::chrono::milliseconds(limitMs), [this] { return finished_; }))
            return;
        std::fprintf(stderr, "%s: still running after %d ms at \"%s\": the player is frozen\n",
                     row_.c_str(), limitMs, step_.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard guard(lock_);
        finished_ = true;
    }
    done_.notify_all();
    thread_.join();
}

void Watchdog::step(std::string what) {
    std::lock_guard guard(lock_);
    step_ = std::move(what);
}

int timedMs(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return int(sinceMs(start));
}

} // namespace reliability
