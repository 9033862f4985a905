#include "close_signals.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace process {
namespace {

constexpr std::array closeSignals{SIGINT, SIGTERM, SIGHUP};

// The self-pipe: the handler writes a byte, the watcher reads it. Set once, before any handler
// can run; plain ints, since a handler may read nothing else safely.
struct SignalPipe {
    int readEnd = -1;
    int writeEnd = -1;
};
SignalPipe signalPipe;

void noteSignal(int) {
    const int savedErrno = errno;
    // A full pipe already holds a request, so a lost byte loses nothing.
    [[maybe_unused]] const auto written = ::write(signalPipe.writeEnd, "c", 1);
    errno = savedErrno;
}

void takeSignal(int sig) {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    // Restarted calls: a library thread that the signal lands on goes on as before.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int other : closeSignals)
        sigaddset(&action.sa_mask, other);
    ::sigaction(sig, &action, nullptr);
}

// Waits for a noted signal; false when the pipe has failed.
bool waitForRequest() {
    for (;;) {
        pollfd readable{signalPipe.readEnd, POLLIN, 0};
        if (::poll(&readable, 1, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        char bytes[64];
        const auto n = ::read(signalPipe.readEnd, bytes, sizeof bytes);
        if (n > 0) return true;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return false;
    }
}

void watch(void (*close)()) {
    // The signals are for the handler on the other threads: this one only waits.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int sig : closeSignals)
        sigaddset(&blocked, sig);
    ::pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    while (waitForRequest())
        close();
}

} // namespace

void holdCloseSignals() {
    if (signalPipe.writeEnd >= 0) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signalPipe = {ends[0], ends[1]};
    for (const int sig : closeSignals) {
        struct sigaction current {};
        ::sigaction(sig, nullptr, &current);
        if (current.sa_handler != SIG_IGN) takeSignal(sig);
    }
}

void whenCloseAsked(void (*close)()) {
    if (signalPipe.readEnd < 0 || !close) return;
    std::thread(watch, close).detach();
}

} // namespace process
