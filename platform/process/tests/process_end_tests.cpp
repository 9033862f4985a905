// Whole child processes ending the ways a program of ours ends: what they wrote to a pipe and
// their exit status tell which exit handlers ran.
#include "process/process_end.h"

#include "child_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using processtest::Ended;
using processtest::runChild;

void printEarlier() {
    std::fputs("earlier ", stdout);
}
void printLater() {
    std::fputs("later ", stdout);
}
bool threadsLeft() {
    return true;
}
bool noThreadsLeft() {
    return false;
}

TEST(ProcessEnd, EndNowFlushesAndRunsNoExitHandler) {
    const Ended ended = runChild([] {
        std::atexit(printEarlier);
        std::fputs("buffered", stdout); // no line end: still in the stream's buffer
        process::endNow(3);
    });
    EXPECT_EQ(ended.output, "buffered");
    EXPECT_EQ(ended.status, 3);
}

TEST(ProcessEnd, ExitEndsAfterTheHandlersRegisteredLaterWhileThreadsAreLeft) {
    const struct {
        bool (*test)();
        const char* output;
    } cases[] = {{threadsLeft, "later "}, {noThreadsLeft, "later earlier "}};
    for (const auto& c : cases) {
        const Ended ended = runChild([&] {
            std::atexit(printEarlier);
            process::endAtExitWhile(c.test);
            process::waitAtExit(printLater);
            std::exit(5);
        });
        EXPECT_EQ(ended.output, c.output);
        EXPECT_EQ(ended.status, 5);
    }
}

} // namespace
