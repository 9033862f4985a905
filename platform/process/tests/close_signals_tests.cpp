// Whole child processes taking the close signals: what they wrote to a pipe and their exit status
// tell what the signal did.
#include "process/close_signals.h"
#include "process/process_end.h"

#include "child_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using processtest::Ended;

// A child that starts with the close signals at their defaults, as a program started from a
// terminal does.
template <class Body> Ended runChild(Body body) {
    return processtest::runChild([&] {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            ::signal(sig, SIG_DFL);
        body();
    });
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
