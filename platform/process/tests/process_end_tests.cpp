// Whole child processes ending the ways a program of ours ends: what they wrote to a pipe and
// their exit status tell which exit handlers ran.
#include "process/process_end.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ended {
    std::string output;
    int status = -1;
};

// Runs `body` in a child whose standard output is a pipe, and collects what it wrote.
template <class Body> Ended runChild(Body body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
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
