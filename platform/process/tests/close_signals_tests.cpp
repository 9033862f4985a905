// Whole child processes taking the close signals: what they wrote to a pipe and their exit status
// tell what the signal did.
#include "process/close_signals.h"
#include "process/process_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct Ended {
    std::string output;
    int status = -1; // -1 also when a signal ended it
};

template <class Body> Ended runChild(Body body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            ::signal(sig, SIG_DFL);
        body();
        std::_Exit(99); // the body did not end the process
    }
    ::close(pipeEnds[1]);
    Ended ended;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        ended.output.append(buffer, std::size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        ended.status = WEXITSTATUS(status);
    return ended;
}

void closeAndEnd() {
    std::fputs("closed", stdout);
    process::endNow(0);
}

// Waits for the close to end the process; a child that gets here was not closed.
void waitForTheClose() {
    std::this_thread::sleep_for(std::chrono::seconds(20));
}

class CloseSignal : public ::testing::TestWithParam<int> {};

TEST_P(CloseSignal, AsksTheProgramToCloseInsteadOfEndingIt) {
    const int sig = GetParam();
    const Ended ended = runChild([sig] {
        process::holdCloseSignals();
        process::whenCloseAsked(closeAndEnd);
        ::raise(sig);
        waitForTheClose();
    });
    EXPECT_EQ(ended.output, "closed");
    EXPECT_EQ(ended.status, 0);
}

INSTANTIATE_TEST_SUITE_P(EachOne, CloseSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A signal during start-up, before the program says how to close, is kept for it.
TEST(CloseSignals, OneBeforeTheProgramIsReadyIsKeptForIt) {
    const Ended ended = runChild([] {
        process::holdCloseSignals();
        ::raise(SIGTERM);
        std::fputs("started ", stdout);
        process::whenCloseAsked(closeAndEnd);
        waitForTheClose();
    });
    EXPECT_EQ(ended.output, "started closed");
    EXPECT_EQ(ended.status, 0);
}

// Started under nohup, the program keeps ignoring the hang-up; the others still close it.
TEST(CloseSignals, OneIgnoredAtTheStartStaysIgnored) {
    const Ended ended = runChild([] {
        ::signal(SIGHUP, SIG_IGN);
        process::holdCloseSignals();
        process::whenCloseAsked(closeAndEnd);
        ::raise(SIGHUP);
        struct sigaction hangUp {};
        ::sigaction(SIGHUP, nullptr, &hangUp);
        std::fputs(hangUp.sa_handler == SIG_IGN ? "ignored " : "taken ", stdout);
        std::fflush(stdout);
        ::raise(SIGINT);
        waitForTheClose();
    });
    EXPECT_EQ(ended.output, "ignored closed");
    EXPECT_EQ(ended.status, 0);
}

} // namespace
