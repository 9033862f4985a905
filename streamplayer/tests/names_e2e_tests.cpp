// The real streamplayer program with folders and files whose names cp1251 cannot spell: the
// listener's home and config folders, the working folder and a music folder. The witnesses are
// what the program writes and prints, the files it holds open (/proc/PID/fd) and the desktop's
// media controls (gdbus on a session bus of its own: the suite runs under dbus-run-session).
#include "test_support.h"
#include "x_session.h"

#include "support/mpris_client.h"
#include "support/process.h"
#include "support/serve_until.h"
#include "support/temp_dir.h"
#include "support/test_media.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace streamplayer {
namespace {

using namespace std::chrono_literals;
using testing::cp;

constexpr auto busName = "org.mpris.MediaPlayer2.streamplayer";

// Whether the process holds `path` open.
bool holdsOpen(pid_t pid, const std::string& path) {
    std::error_code error;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == path) return true;
    }
    return false;
}

using radiotest::questionMarkNames;

class NamesPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        ASSERT_TRUE(watcher.connected());
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(home);
    }
    void TearDown() override {
        if (!program) return;
        watcher.requestClose(window);
        EXPECT_EQ(program->wait(20000), 0);
    }

    // In the working folder `work`, with the home `home` and no XDG folders unless given.
    void start(testing::ProgramRun::Environment extra = {}) {
        testing::ProgramRun::Environment environment{
            {"HOME", home}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}};
        environment.insert(environment.end(), extra.begin(), extra.end());
        program.emplace(std::vector<std::string>{STREAMPLAYER_BINARY}, work, display.name(),
                        environment, folder.file("output.txt"));
        window = watcher.waitForMap(20000);
        ASSERT_NE(window, 0u) << "no window was shown";
    }

    void close() {
        watcher.requestClose(window);
        EXPECT_EQ(program->wait(20000), 0);
        program.reset();
    }

    bool clickAt(int x, int y) {
        return radiotest::runProgram({"env", "DISPLAY=" + display.name(), "xdotool", "mousemove",
                                      "--window", std::to_string(window), std::to_string(x),
                                      std::to_string(y), "click", "1"},
                                     10000) == 0;
    }

    testing::TempFolder folder;
    const std::string work = folder.file("workΩ");
    const std::string home = folder.file("homeΩ");
    testing::VirtualDisplay display;
    testing::WindowWatcher watcher{display.name()};
    std::optional<testing::ProgramRun> program;
    std::uint32_t window = 0;
};

// The listener's stations file is read from a home or a config folder named in any script, and
// the settings are kept in the working folder; no folder named with '?' appears anywhere.
TEST_F(NamesPlayer, FoldersOutsideCp1251AreTheOnesUsed) {
    const struct {
        const char* what;
        std::string configFolder; // "" : the home's own
    } cases[] = {{"the home's .config", ""}, {"XDG_CONFIG_HOME", folder.file("cfgΩ")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string config = c.configFolder.empty() ? home + "/.config" : c.configFolder;
        const std::string stations = config + "/radioplayers/stations.conf";
        std::filesystem::create_directories(config + "/radioplayers");
        testing::writeFile(stations, "hostNoSuchStation = 127.0.0.5\n");
        std::filesystem::remove(folder.file("output.txt"));
        testing::writeFile(work + "/vol.pcs", cp("Громкость = 64\r\n"));
        if (c.configFolder.empty())
            start();
        else
            start({{"XDG_CONFIG_HOME", c.configFolder}});
        close();
        const std::string output = testing::readFile(folder.file("output.txt"));
        EXPECT_NE(output.find(stations + ":1: unknown key"), std::string::npos) << output;
        EXPECT_EQ(testing::readFile(work + "/vol.pcs"),
                  cp("Громкость = 64\r\nПуть = Нет\r\nПозиция = -1\r\n"));
        EXPECT_EQ(questionMarkNames(folder.path()), std::vector<std::string>{});
        std::filesystem::remove_all(config);
    }
}

// A music folder and files named in scripts cp1251 lacks: the stored file plays, the next in
// the list plays after it, each the very file (held open by the program).
TEST_F(NamesPlayer, AMusicFolderOutsideCp1251ListsAndPlaysEachFile) {
    const std::string music = folder.file("Música ☃") + "/";
    std::filesystem::create_directory(music);
    const std::string files[] = {music + "café.mp3", music + "日本.mp3"};
    for (const std::string& file : files)
        testing::writeFile(file, radiotest::sineMp3(30.0));
    // The stored path is kept in UTF-8, since cp1251 cannot spell it; the rest is cp1251.
    testing::writeFile(work + "/vol.pcs",
                       cp("Громкость = 50\r\nПуть = ") + files[0] + cp("\r\nПозиция = 0\r\n"));
    start();
    ASSERT_TRUE(radiotest::waitUntil(
        [&] { return clickAt(57, 118) && holdsOpen(program->pid(), files[0]); }, 20000))
        << "\"Play\" did not open " << files[0];
    radiotest::gdbus(radiotest::mprisCall(busName, "Next"));
    EXPECT_TRUE(radiotest::waitUntil(
        [&] { return holdsOpen(program->pid(), files[1]) && !holdsOpen(program->pid(), files[0]); },
        20000))
        << "\"Next\" did not open " << files[1];
    EXPECT_EQ(questionMarkNames(folder.path()), std::vector<std::string>{});
}

} // namespace
} // namespace streamplayer
