// A process that has played through a view ends with exit code 0, whether it released its
// windows first or left them to the end of the process. The engine's threads are stopped
// before the libraries' own teardown; tearing them down under running threads crashed now
// and then, so each way out is tried a few times.
#include "support/stream_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

namespace {

int runHelper(const std::string& folder, const std::string& url, const char* how) {
    std::string command = std::string("'") + WEBVIEW_EXIT_HELPER + "' '" + folder + "' '" + url +
                          "' " + how + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ProcessEnd : public testing::TestWithParam<const char*> {};

TEST_P(ProcessEnd, ExitsWithCodeZero) {
    radiotest::StreamServer server;
    server.addStream("/live");
    radiotest::TempDir dir;
    for (int round = 0; round < 4; ++round)
        EXPECT_EQ(runHelper(dir.path(), server.url("/live"), GetParam()), 0) << "round " << round;
}

INSTANTIATE_TEST_SUITE_P(Ways, ProcessEnd, testing::Values("released", "alive"));

TEST(ProcessEndWhileConnecting, ExitsWithCodeZero) {
    radiotest::StreamServer server;
    server.addStream("/live");
    server.setSilent(true); // accepts and never answers
    radiotest::TempDir dir;
    EXPECT_EQ(runHelper(dir.path(), server.url("/live"), "connecting"), 0);
}

} // namespace
