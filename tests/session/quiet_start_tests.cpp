// Both real programs started as on a machine with no sound card and no XDG_RUNTIME_DIR (a
// virtual display, a remote shell, no sound server): each plays a station on this machine and
// closes, and its standard error holds no line of ALSA's search for a card nor Qt's note that
// the runtime folder is not set. A listener who asks for ALSA, or sets Qt's logging rules,
// still gets those lines, and a runtime folder that is really wrong is still reported.
#include "x_session.h"

#include "support/files.h"
#include "support/process.h"
#include "support/serve_until.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using streamplayer::testing::ProgramRun;

constexpr auto alsaLine = "ALSA lib ";
constexpr auto runtimeFolderLine = "XDG_RUNTIME_DIR";

using radiotest::readFile;

bool hasSoundCard() {
    std::error_code error;
    for (const auto& device : fs::directory_iterator("/dev/snd", error))
        if (device.path().filename().string().starts_with("controlC")) return true;
    return false;
}

struct Player {
    const char* title;  // of its main window
    int entryX, entryY; // a point of the address entry
    int loadX, loadY;   // a point of the link that plays the entry
};

const Player streamplayer{"Velunara", 200, 196, 360, 170};
const Player webplayer{"FM radio", 150, 375, 40, 347};

struct Case {
    const char* name;
    const Player* player;
    std::vector<std::string> listenersOwn; // NAME=value the listener set; @folder@ the test's
    bool plays;                            // a station is played before the close
    bool alsaSpeaks, qtSpeaksOfRuntimeFolder;
    const char* alsoSaid = nullptr; // a line that must be there
};

const Case cases[] = {
    {"StreamplayerPlaying", &streamplayer, {}, true, false, false},
    {"WebplayerPlaying", &webplayer, {}, true, false, false},
    // The listener's own choices win.
    {"StreamplayerAskedForAlsa", &streamplayer, {"SDL_AUDIODRIVER=alsa"}, false, true, false},
    {"StreamplayerWithAlsaSettings", &streamplayer, {"ALSA_CARD=0"}, false, true, false},
    {"StreamplayerWithLoggingRules",
     &streamplayer,
     {"QT_LOGGING_RULES=qt.qpa.input=false"},
     false,
     false,
     true},
    // A runtime folder that others may enter is a real fault, and said.
    {"StreamplayerWithAnOpenRuntimeFolder",
     &streamplayer,
     {"XDG_RUNTIME_DIR=@folder@/open-runtime"},
     false,
     false,
     false,
     "wrong permissions on runtime directory"},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class QuietStart : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (hasSoundCard()) GTEST_SKIP() << "this machine has a sound card";
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        const std::string open = folder.file("open-runtime");
        fs::create_directory(open);
        fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }

    std::string binary() {
        if (GetParam().player == &streamplayer) return STREAMPLAYER_BINARY;
        // The web player writes its player page beside its program file.
        const std::string program = folder.file("program");
        fs::create_directories(program);
        fs::copy_file(WEBPLAYER_BINARY, program + "/webplayer");
        for (const auto& page : fs::directory_iterator(WEBPLAYER_PAGES_DIR))
            fs::copy_file(page.path(), program / page.path().filename());
        return program + "/webplayer";
    }

    // Started with nothing of the test runner's sound, runtime folder or logging settings, the
    // sound server nowhere to be found, and what the listener of the case set.
    void start() {
        std::vector<std::string> command{"env"};
        for (const char* unset : {"SDL_AUDIODRIVER", "XDG_RUNTIME_DIR", "QT_LOGGING_RULES",
                                  "QT_LOGGING_CONF", "DBUS_SESSION_BUS_ADDRESS"})
            command.insert(command.end(), {"-u", unset});
        for (std::string setting : GetParam().listenersOwn) {
            if (const auto at = setting.find("@folder@"); at != std::string::npos)
                setting.replace(at, std::string("@folder@").size(), folder.path());
            command.push_back(setting);
        }
        command.push_back(binary());
        program = std::make_unique<ProgramRun>(
            command, folder.path(), display.name(),
            ProgramRun::Environment{{"HOME", folder.path()},
                                    {"XDG_CONFIG_HOME", folder.file("config")},
                                    {"PULSE_SERVER", "unix:" + folder.file("no-sound-server")}},
            output());
        radiotest::waitUntil(
            [&] {
                window = xdotool({"search", "--onlyvisible", "--name",
                                  std::string("^") + GetParam().player->title + "$"});
                return !window.empty();
            },
            60000);
        ASSERT_FALSE(window.empty()) << "no window: " << readFile(output());
        window = window.substr(0, window.find('\n'));
    }

    // What xdotool prints; "" when it fails.
    std::string xdotool(std::vector<std::string> words) {
        const std::string printed = folder.file("xdotool.txt");
        words.insert(words.begin(),
                     {"sh", "-c", "DISPLAY=$0 xdotool \"$@\" > " + printed, display.name()});
        if (radiotest::runProgram(words, 10000) != 0) return {};
        return readFile(printed);
    }

    void playStationHere(radiotest::StreamServer& station) {
        const Player& p = *GetParam().player;
        station.addStream("/live");
        xdotool({"mousemove", "--window", window, std::to_string(p.entryX),
                 std::to_string(p.entryY), "click", "1", "key", "ctrl+a", "type", "--delay", "5",
                 station.url("/live")});
        xdotool({"mousemove", "--window", window, std::to_string(p.loadX), std::to_string(p.loadY),
                 "click", "1"});
        ASSERT_TRUE(radiotest::waitUntil([&] { return station.connectionCount() > 0; }, 60000))
            << "the station was not played: " << readFile(output());
        // Long enough for the sound to reach the output.
        std::this_thread::sleep_for(2s);
    }

    std::string output() const { return folder.file("output.txt"); }

    radiotest::TempDir folder;
    streamplayer::testing::VirtualDisplay display;
    std::unique_ptr<ProgramRun> program;
    std::string window;
};

TEST_P(QuietStart, StandardErrorHoldsOnlyWhatTheListenerAskedFor) {
    const Case& c = GetParam();
    radiotest::StreamServer station;
    start();
    if (HasFatalFailure()) return;
    if (c.plays) {
        playStationHere(station);
        if (HasFatalFailure()) return;
    } else {
        // The lines the listener asked for come at start-up, as the sound output opens.
        radiotest::waitUntil(
            [&] {
                const std::string said = readFile(output());
                return (!c.alsaSpeaks || said.find(alsaLine) != std::string::npos) &&
                       (!c.qtSpeaksOfRuntimeFolder ||
                        said.find(runtimeFolderLine) != std::string::npos) &&
                       (!c.alsoSaid || said.find(c.alsoSaid) != std::string::npos);
            },
            30000);
    }
    streamplayer::testing::WindowWatcher watcher(display.name());
    watcher.requestClose(std::uint32_t(std::stoul(window)));
    EXPECT_EQ(program->wait(30000), 0);
    const std::string said = readFile(output());
    EXPECT_EQ(said.find(alsaLine) != std::string::npos, c.alsaSpeaks) << said;
    EXPECT_EQ(said.find(runtimeFolderLine) != std::string::npos, c.qtSpeaksOfRuntimeFolder) << said;
    if (c.alsoSaid) {
        EXPECT_NE(said.find(c.alsoSaid), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(NoSoundCardNoRuntimeFolder, QuietStart, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
