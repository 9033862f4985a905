#pragma once
// Runs a body in a child process whose standard output is a pipe: what it wrote and how it
// ended tell the tests which exit handlers ran and what a signal did.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace processtest {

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

} // namespace processtest
