#include "shell.h"

#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace shell {
namespace {

std::mutex openerLock;
std::function<void(const std::string&)>& opener() {
    static std::function<void(const std::string&)> replaced;
    return replaced;
}

bool spawnDefaultHandler(const std::string& address) {
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap it in the background so no zombie is left; the caller does not wait.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

} // namespace

bool openAddress(const std::string& address) {
    {
        std::lock_guard lock(openerLock);
        if (opener()) {
            opener()(address);
            return true;
        }
    }
    return spawnDefaultHandler(address);
}

void replaceOpener(std::function<void(const std::string&)> replacement) {
    std::lock_guard lock(openerLock);
    opener() = std::move(replacement);
}

} // namespace shell
