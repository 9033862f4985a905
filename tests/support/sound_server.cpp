/*
 * Runs a pulseaudio daemon as a child process and talks to it through the pactl command. The
 * constructor starts the daemon and polls it until a query succeeds, which sets ready_; until
 * then, or if the daemon ends first, sinkInputs gives an empty string. Each later look at the
 * streams starts a fresh pactl whose output is read through a pipe, and waitForSinkInput repeats
 * that look until the text turns up.
 */
#include "sound_server.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace radiotest {
namespace {

// A program's standard output, read to its end; nothing when it could not start or failed.
std::string outputOf(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int ends[2];
    // Close-on-exec keeps both pipe ends out of the child; the dup2 below leaves it a copy as
    // descriptor 1 only.
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int r = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string out;
    if (r == 0) {
        char buffer[4096];
        // Reading to the end before waitpid keeps a child with much output from blocking on a full
        // pipe. The end comes only because the parent has already closed its own write end.
        for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, std::size_t(n));
    }
    ::close(ends[0]);
    int status = 0;
    if (r != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    return out;
}

std::string socketPath(const TempDir& folder) {
    return folder.file("native");
}

} // namespace

SoundServer::SoundServer() {
    // Its own home and runtime folders: nothing of a desktop's sound server is touched, and as
    // root it runs as a user's server would (--system=no).
    const std::string home = folder_.file("home"), runtime = folder_.file("runtime");
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "env", "HOME=" + home, "XDG_RUNTIME_DIR=" + runtime, "PULSE_RUNTIME_PATH=" + runtime,
        "pulseaudio", "--daemonize=no", "--system=no", "--exit-idle-time=-1", "-n",
        "--use-pid-file=no", "--disallow-exit", "--load=module-null-sink sink_name=radio_test",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath(folder_)});
    if (!daemon_->running()) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
        if (daemon_->wait(0) != -1 || !daemon_->running()) return; // it ended: not installed
        // A running process need not have its socket yet, so readiness is an answered query.
        if (runProgram({"pactl", "--server=" + address(), "info"}, 5000) == 0) {
            ready_ = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Members go in reverse order of declaration, so daemon_ is destroyed while folder_ still exists.
SoundServer::~SoundServer() = default;

std::string SoundServer::address() const {
    return "unix:" + socketPath(folder_);
}

std::string SoundServer::sinkInputs() const {
    if (!ready_) return {};
    return outputOf({"pactl", "--server=" + address(), "list", "sink-inputs"});
}

bool SoundServer::waitForSinkInput(const std::string& text, int timeoutMs) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (sinkInputs().find(text) != std::string::npos) return true;
        // Checked after the look, so a timeout of 0 still looks once.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace radiotest
