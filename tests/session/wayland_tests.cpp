// Both real programs on a Wayland desktop: a headless Weston of the suite's own, listening on a
// private socket in a temporary XDG_RUNTIME_DIR, and the players on Qt's Wayland platform with
// no X display at all. On Wayland no other program can click for the user, so assistive
// technology does (AT-SPI): a station on this machine goes into the address entry and the load
// link is pressed. The station's count of connections and the player's media controls (MPRIS on
// the suite's own session bus: it runs under dbus-run-session) are the witnesses; a quit through
// the media controls, the path of the window's close button, ends the player with code 0.
// Weston draws (pixman) and lets the suite take screenshots (--debug): the window shows no
// see-through pixel while it plays.
#include "x_session.h"

#include "support/a11y_client.h"
#include "support/files.h"
#include "support/mpris_client.h"
#include "support/process.h"
#include "support/serve_until.h"
#include "support/stream_server.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using streamplayer::testing::ProgramRun;

constexpr auto socketName = "radio-wayland";

using radiotest::readFile;

bool onPath(const std::string& program) {
    return radiotest::runProgram({"sh", "-c", "command -v " + program}) == 0;
}

// What the compositor shows, saved by weston-screenshooter into `folder`; "" when it could not.
std::string screenshot(const std::string& folder, const std::string& runtime) {
    const int code = radiotest::runProgram({"env", "XDG_RUNTIME_DIR=" + runtime,
                                            std::string("WAYLAND_DISPLAY=") + socketName, "sh",
                                            "-c", "cd \"$0\" && exec weston-screenshooter", folder},
                                           20000);
    if (code != 0) return {};
    for (const auto& file : fs::directory_iterator(folder))
        if (file.path().filename().string().starts_with("wayland-screenshot")) return file.path();
    return {};
}

// How many pixels of a picture are wholly see-through; -1 when it could not be read.
long seeThroughPixels(const std::string& picture) {
    const std::string counted = picture + ".count";
    const int code = radiotest::runProgram(
        {"sh", "-c",
         "convert \"$0\" -alpha extract -threshold 0 -negate -format '%[fx:mean*w*h]' info: "
         "> \"$1\"",
         picture, counted});
    const std::string count = readFile(counted);
    return code == 0 && !count.empty() ? std::lround(std::stod(count)) : -1;
}

// One desktop session for the whole suite: its runtime folder, its compositor, and the session
// bus's services (the accessibility bus) started with that folder and a home of their own.
class WaylandSession : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!onPath("weston")) return;
        session = std::make_unique<radiotest::TempDir>();
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all);
        fs::create_directories(home());
        compositor = std::make_unique<radiotest::ChildProcess>(std::vector<std::string>{
            "env", "XDG_RUNTIME_DIR=" + runtime(), "weston", "--backend=headless-backend.so",
            "--use-pixman", "--debug", "--no-config", "--idle-time=0",
            std::string("--socket=") + socketName});
        radiotest::waitUntil([] { return fs::exists(runtime() + "/" + socketName); }, 20000);
        radiotest::gdbus("call --session --dest org.freedesktop.DBus --object-path "
                         "/org/freedesktop/DBus --method "
                         "org.freedesktop.DBus.UpdateActivationEnvironment \"{'XDG_RUNTIME_DIR': "
                         "'" +
                         runtime() + "', 'HOME': '" + home() + "'}\"");
    }
    static void TearDownTestSuite() {
        compositor.reset();
        session.reset();
    }

    void SetUp() override {
        if (!session) GTEST_SKIP() << "weston is not installed (scripts/setup installs it)";
        ASSERT_TRUE(fs::exists(runtime() + "/" + socketName)) << "weston did not start";
        ASSERT_TRUE(a11y.connected()) << "no accessibility bus (at-spi2-core)";
    }

    static std::string runtime() { return session->file("runtime"); }
    static std::string home() { return session->file("home"); }

    // The program in `folder`, on the compositor alone, with its output in output.txt there.
    std::unique_ptr<ProgramRun> start(const std::string& binary, const std::string& folder) {
        return std::make_unique<ProgramRun>(
            std::vector<std::string>{"env", "-u", "DISPLAY", binary}, folder, "",
            ProgramRun::Environment{{"QT_QPA_PLATFORM", "wayland"},
                                    {"WAYLAND_DISPLAY", socketName},
                                    {"XDG_RUNTIME_DIR", runtime()},
                                    {"HOME", home()},
                                    {"XDG_CONFIG_HOME", folder + "/config"},
                                    {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}},
            folder + "/output.txt");
    }

    static inline std::unique_ptr<radiotest::TempDir> session;
    static inline std::unique_ptr<radiotest::ChildProcess> compositor;
    radiotest::AccessibilityBus a11y;
};

struct Player {
    const char* name;      // its application name, its MPRIS name and its window class
    const char* loadLink;  // the link that plays the address entry
    bool ownProgramFolder; // the web player writes its player page beside its program file
};

void PrintTo(const Player& player, std::ostream* out) {
    *out << player.name;
}

const Player players[] = {{"streamplayer", "Load FM", false}, {"webplayer", "Загрузить", true}};

class EachPlayer : public WaylandSession, public ::testing::WithParamInterface<Player> {
  protected:
    // The program file to start: the web player's in a program folder of its own, its
    // pages beside it.
    std::string binaryIn(const radiotest::TempDir& folder) {
        if (!GetParam().ownProgramFolder) return STREAMPLAYER_BINARY;
        const std::string program = folder.file("program");
        fs::create_directories(program);
        fs::copy_file(WEBPLAYER_BINARY, program + "/webplayer");
        for (const auto& page : fs::directory_iterator(WEBPLAYER_PAGES_DIR))
            fs::copy_file(page.path(), program / page.path().filename());
        return program + "/webplayer";
    }
};

TEST_P(EachPlayer, PlaysAStationOnThisMachineAndQuitsWithZero) {
    const Player& player = GetParam();
    const std::string busName = std::string("org.mpris.MediaPlayer2.") + player.name;
    radiotest::TempDir folder;
    radiotest::StreamServer station;
    station.addStream("/live");
    auto program = start(binaryIn(folder), folder.path());

    // The address entry holds the built-in station's address at start-up.
    const auto holdsAddress = [](const std::string& text) {
        return text.find("http://") != std::string::npos;
    };
    const auto entry = a11y.find(player.name, "text", holdsAddress, 60000);
    ASSERT_TRUE(entry) << "no address entry: " << readFile(folder.file("output.txt"));
    ASSERT_TRUE(a11y.setText(*entry, station.url("/live")));
    const auto load = a11y.find(
        player.name, "link", [&](const std::string& name) { return name == player.loadLink; },
        10000);
    ASSERT_TRUE(load) << "no link " << player.loadLink;
    ASSERT_TRUE(a11y.press(*load));

    EXPECT_TRUE(radiotest::waitUntil([&] { return station.connectionCount() > 0; }, 30000))
        << "the station was not played: " << readFile(folder.file("output.txt"));
    std::string status;
    EXPECT_TRUE(radiotest::waitUntil(
        [&] {
            status = radiotest::gdbus(
                radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", "PlaybackStatus"));
            return status.find("'Playing'") != std::string::npos;
        },
        30000))
        << status;
    EXPECT_EQ(station.openConnections(), 1);
    // What the window shows is all its own: the pictures that change many times a second (the
    // spectrum display) leave no see-through gap around them, where the desktop would show.
    std::this_thread::sleep_for(1s);
    const std::string shot = screenshot(folder.path(), runtime());
    ASSERT_FALSE(shot.empty()) << "weston-screenshooter saved nothing";
    EXPECT_EQ(seeThroughPixels(shot), 0) << shot;
    // Qt's Wayland platform drew the window; the X one was never loaded.
    const std::string maps = readFile("/proc/" + std::to_string(program->pid()) + "/maps");
    EXPECT_NE(maps.find("libqwayland"), std::string::npos);
    EXPECT_EQ(maps.find("libqxcb"), std::string::npos);

    radiotest::gdbus("call --session --dest " + busName +
                     " --object-path /org/mpris/MediaPlayer2 --method org.mpris.MediaPlayer2.Quit");
    EXPECT_EQ(program->wait(30000), 0) << readFile(folder.file("output.txt"));
    // Nothing of the Wayland connection went wrong on the way (a protocol error, a lost
    // connection).
    const std::string output = readFile(folder.file("output.txt"));
    EXPECT_EQ(output.find("wayland"), std::string::npos) << output;
    EXPECT_EQ(output.find("wl_"), std::string::npos) << output;
}

// The desktop's media controls open a station's address on Wayland as on X.
TEST_P(EachPlayer, OpensAnAddressTheMediaControlsGiveAndQuitsWithZero) {
    const Player& player = GetParam();
    const std::string busName = std::string("org.mpris.MediaPlayer2.") + player.name;
    radiotest::TempDir folder;
    radiotest::StreamServer station;
    station.addStream("/live");
    auto program = start(binaryIn(folder), folder.path());
    ASSERT_TRUE(radiotest::waitUntil(
        [&] { return radiotest::gdbus(radiotest::busNames()).find(busName) != std::string::npos; },
        60000))
        << readFile(folder.file("output.txt"));
    radiotest::gdbus("call --session --dest " + busName +
                     " --object-path /org/mpris/MediaPlayer2 --method "
                     "org.mpris.MediaPlayer2.Player.OpenUri " +
                     station.url("/live"));
    EXPECT_TRUE(radiotest::waitUntil([&] { return station.connectionCount() > 0; }, 30000))
        << "the station was not played: " << readFile(folder.file("output.txt"));
    std::string status;
    EXPECT_TRUE(radiotest::waitUntil(
        [&] {
            status = radiotest::gdbus(
                radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", "PlaybackStatus"));
            return status.find("'Playing'") != std::string::npos;
        },
        30000))
        << status;
    radiotest::gdbus("call --session --dest " + busName +
                     " --object-path /org/mpris/MediaPlayer2 --method org.mpris.MediaPlayer2.Quit");
    EXPECT_EQ(program->wait(30000), 0) << readFile(folder.file("output.txt"));
}

INSTANTIATE_TEST_SUITE_P(OnWeston, EachPlayer, ::testing::ValuesIn(players),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
