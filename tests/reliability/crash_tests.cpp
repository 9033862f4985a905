// Files saved while the process is killed: a driver saves one of the players' files in a loop,
// alternating two contents, and is killed with SIGKILL at a random moment. Afterwards the file
// holds one of the two contents, whole; a temporary the kill left beside it is gone after the
// next driver's first saves, and one that is a link planted there is never written through.
// RELIABILITY_KILLS sets the kills per file (default 35).
#include "save_drivers.h"

#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace reliability {
namespace {

using radiotest::readFile;

int killsPerFile() {
    const char* value = std::getenv("RELIABILITY_KILLS");
    return value && std::atoi(value) > 0 ? std::atoi(value) : 35;
}

// A driver started with its standard output on a pipe; killed and reaped at the end.
class Driver {
  public:
    explicit Driver(std::vector<std::string> argv) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> args;
            for (auto& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    ~Driver() {
        kill();
        if (output_ >= 0) ::close(output_);
    }

    // Waits for the ready line, at most timeoutMs.
    bool ready(int timeoutMs) {
        std::string seen;
        pollfd p{output_, POLLIN, 0};
        while (seen.find(readyLine) == std::string::npos) {
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            char buffer[64];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, std::size_t(n));
        }
        return true;
    }

    // SIGKILL, then the exit status; true when it was the kill that ended it.
    bool kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

  private:
    pid_t pid_ = -1;
    int output_ = -1;
};

struct SavedFile {
    const char* name;
    std::vector<std::string> command; // the folder is appended
    std::string file;                 // native name in the folder
};

std::vector<SavedFile> savedFiles() {
    return {
        {"vol.pcs", {RELIABILITY_SETTINGS_DRIVER}, "vol.pcs"},
        {"список.txt", {RELIABILITY_WEB_DRIVER, "list"}, "список.txt"},
        {"player page", {RELIABILITY_WEB_DRIVER, "page"}, "фаил.htm"},
    };
}

// Every few rounds the temporary's name is taken by a link to a file that must keep its
// content, as someone else could have planted it.
constexpr int plantEvery = 5;
const std::string victimContent = "not ours";

void plantLink(const radiotest::TempDir& dir, const std::string& file) {
    namespace fs = std::filesystem;
    fs::remove(fs::path(dir.file(temporaryOf(file))));
    std::ofstream(dir.file("victim"), std::ios::binary) << victimContent;
    fs::create_symlink(dir.file("victim"), dir.file(temporaryOf(file)));
}

TEST(CrashSafeFiles, KilledWhileSavingLeavesTheOldOrTheNewContentWhole) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
    const int kills = killsPerFile();
    for (const auto& saved : savedFiles()) {
        SCOPED_TRACE(saved.name);
        radiotest::TempDir dir;
        int whole = 0, leftovers = 0;
        for (int round = 0; round < kills; ++round) {
            const bool planted = round % plantEvery == plantEvery - 1;
            if (planted) plantLink(dir, saved.file);
            auto command = saved.command;
            command.push_back(dir.path());
            Driver driver(command);
            ASSERT_TRUE(driver.ready(30000))
                << "round " << round << ": the driver did not start saving, or its saves left "
                << "the temporary of an earlier one beside the file";
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
            ASSERT_TRUE(driver.kill()) << "the driver ended before it was killed";

            const std::string content = readFile(dir.file(saved.file));
            const bool first = content == readFile(dir.file(expectedFirst));
            const bool second = content == readFile(dir.file(expectedSecond));
            EXPECT_TRUE(first || second) << "round " << round << ": " << content.size() << " bytes";
            whole += first || second;
            leftovers += std::ifstream(dir.file(temporaryOf(saved.file))).good();
            if (planted) {
                EXPECT_EQ(readFile(dir.file("victim")), victimContent) << "round " << round;
                EXPECT_FALSE(std::filesystem::is_symlink(dir.file(saved.file)));
            }
        }
        EXPECT_EQ(whole, kills);
        // A half-written new file may be left beside it; the next save removes it.
        std::printf("%s: %d kills, %d whole, %d left a half-written new file beside it\n",
                    saved.name, kills, whole, leftovers);
    }
}

} // namespace
} // namespace reliability
