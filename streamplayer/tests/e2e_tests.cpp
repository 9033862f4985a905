// The real streamplayer program on a virtual X display: it shows its window, and closing the
// window from outside, as a window manager does, writes the settings file and exits with 0;
// so do Ctrl-C, kill and a hang-up, also through a sound server and while a stream connects.
// xdotool clicks and types as a user would; the sound it plays goes to a file (SDL's disk
// output), where the test hears whether music goes on.
#include "test_support.h"
#include "x_session.h"

#include "support/process.h"
#include "support/serve_until.h"
#include "support/sound_server.h"
#include "support/stream_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace streamplayer {
namespace {

using testing::cp;

// What the close writes for a run that started from "Громкость = 64" and chose nothing.
std::string settingsAfterClose() {
    return cp("Громкость = 64\r\nПуть = Нет\r\nПозиция = -1\r\n");
}

// The program in a folder of its own, with a stations file of its own (none unless written),
// on a display of its own.
class RealPlayer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        ASSERT_TRUE(watcher.connected());
        testing::writeFile(folder.file("vol.pcs"), cp("Громкость = 64\r\n"));
        std::filesystem::create_directories(folder.file("config/radioplayers"));
    }

    void start(testing::ProgramRun::Environment extra = {}) {
        extra.emplace_back("XDG_CONFIG_HOME", folder.file("config"));
        program.emplace(std::vector<std::string>{STREAMPLAYER_BINARY}, folder.path(),
                        display.name(), extra, folder.file("output.txt"));
        window = watcher.waitForMap(20000);
        ASSERT_NE(window, 0u) << "no window was shown";
    }

    // As a user with the mouse and keyboard: xdotool over the player window.
    int xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"env", "DISPLAY=" + display.name(), "xdotool"});
        return radiotest::runProgram(arguments, 10000);
    }

    void playTypedAddress(const std::string& address) {
        const std::string id = std::to_string(window);
        // The address entry, then "Load FM".
        ASSERT_EQ(xdotool({"mousemove", "--window", id, "200", "196", "click", "1", "key", "ctrl+a",
                           "type", "--delay", "5", address}),
                  0);
        ASSERT_EQ(xdotool({"mousemove", "--window", id, "360", "170", "click", "1"}), 0);
    }

    // Started with its output on the sound server, and playing a station of `server` (the
    // output meets the server only while something plays).
    void playThrough(const radiotest::SoundServer& sound, radiotest::StreamServer& server) {
        start({{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", sound.address()}});
        server.addStream("/live");
        playTypedAddress(server.url("/live"));
        ASSERT_TRUE(sound.waitForSinkInput("application.name", 20000))
            << "the player's output did not reach the sound server";
    }

    testing::TempFolder folder;
    testing::VirtualDisplay display;
    testing::WindowWatcher watcher{display.name()};
    std::optional<testing::ProgramRun> program;
    std::uint32_t window = 0;
};

TEST_F(RealPlayer, WindowShownThenClosedExitsWithZero) {
    start();
    watcher.requestClose(window);
    EXPECT_EQ(program->wait(20000), 0);
    EXPECT_EQ(testing::readFile(folder.file("vol.pcs")), settingsAfterClose());
}

// The window shows while a folder of many thousand files is still being listed; a close that
// comes at once waits for the list, and stores its position as it stands.
TEST_F(RealPlayer, AWindowClosedAtOnceStoresThePositionInALargeFolder) {
    const std::string music = folder.file("music") + "/";
    std::filesystem::create_directory(music);
    for (int i = 0; i < 30000; ++i)
        std::ofstream(music + "Artist " + std::to_string(i % 97) + " - " + std::to_string(i) +
                      ".mp3");
    const std::string settings =
        cp("Громкость = 64\r\nПуть = " + music + "x.mp3\r\nПозиция = 25000\r\n");
    testing::writeFile(folder.file("vol.pcs"), settings);
    start();
    watcher.requestClose(window);
    EXPECT_EQ(program->wait(20000), 0);
    EXPECT_EQ(testing::readFile(folder.file("vol.pcs")), settings);
}

class SignalledPlayer : public RealPlayer, public ::testing::WithParamInterface<int> {};

// Ctrl-C in the terminal, kill, the end of the session: each closes the player as its close
// button does.
TEST_P(SignalledPlayer, ClosesAsItsCloseButtonDoes) {
    start();
    ::kill(program->pid(), GetParam());
    EXPECT_EQ(program->wait(20000), 0);
    EXPECT_EQ(testing::readFile(folder.file("vol.pcs")), settingsAfterClose());
}

INSTANTIATE_TEST_SUITE_P(EachCloseSignal, SignalledPlayer,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Through a sound server the audio output is a client of it; the signal still closes the
// player.
TEST_F(RealPlayer, SignalClosesItWhilePlayingThroughASoundServer) {
    radiotest::SoundServer sound;
    if (!sound.running()) GTEST_SKIP() << "pulseaudio is not installed (scripts/setup)";
    radiotest::StreamServer server;
    playThrough(sound, server);
    if (HasFatalFailure()) return;
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait(20000), 0);
    EXPECT_EQ(testing::readFile(folder.file("vol.pcs")), settingsAfterClose());
}

// The desktop's sound settings list the stream under the name the launcher shows, as music.
TEST_F(RealPlayer, TheSoundServerListsItsStreamUnderItsNameAsMusic) {
    radiotest::SoundServer sound;
    if (!sound.running()) GTEST_SKIP() << "pulseaudio is not installed (scripts/setup)";
    radiotest::StreamServer server;
    playThrough(sound, server);
    if (HasFatalFailure()) return;
    const std::string listed = sound.sinkInputs();
    EXPECT_NE(listed.find("application.name = \"Velunara\""), std::string::npos) << listed;
    EXPECT_NE(listed.find("media.role = \"music\""), std::string::npos) << listed;
    watcher.requestClose(window);
    EXPECT_EQ(program->wait(20000), 0);
}

// A server that takes the request and holds its answer keeps the connect waiting up to its
// timeout (5 s); Ctrl-C meanwhile closes the player at once, not when the connect gives up.
TEST_F(RealPlayer, SignalClosesItWhileAStreamConnects) {
    radiotest::StreamServer server;
    server.addStream("/live");
    server.setHolding(true);
    start();
    playTypedAddress(server.url("/live"));
    for (int i = 0; i < 400 && server.requestCount("/live") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(server.requestCount("/live"), 1) << "the typed address was not played";
    ::kill(program->pid(), SIGINT);
    EXPECT_EQ(program->wait(3000), 0) << "still waiting for the connect";
    EXPECT_NE(testing::readFile(folder.file("vol.pcs")).find(cp("Громкость = 64\r\n")),
              std::string::npos);
    server.setHolding(false);
}

// The open-file dialog holds the loop in its own wait until it is answered; a signal meanwhile
// closes the player all the same.
TEST_F(RealPlayer, SignalClosesItWhileTheOpenFileDialogIsUp) {
    start();
    ASSERT_EQ(
        xdotool({"mousemove", "--window", std::to_string(window), "130", "118", "click", "1"}),
        0); // "Open mp3"
    ASSERT_NE(watcher.waitForMap(20000), 0u) << "no dialog was shown";
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->wait(20000), 0);
    EXPECT_EQ(testing::readFile(folder.file("vol.pcs")), settingsAfterClose());
}

// A stations file of nothing but lines it cannot use: the first few are named, the rest counted
// in one line, rather than one line of standard error each at every start.
TEST_F(RealPlayer, AStationsFileFullOfBadLinesCostsAFewWarningsAndACount) {
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += "hostNoSuchStation = 127.0.0.5\n";
    const std::string file = folder.file("config/radioplayers/stations.conf");
    testing::writeFile(file, lines);
    start();
    watcher.requestClose(window);
    ASSERT_EQ(program->wait(20000), 0);

    std::vector<std::string> named;
    std::istringstream output(testing::readFile(folder.file("output.txt")));
    for (std::string line; std::getline(output, line);)
        if (line.starts_with(file)) named.push_back(line);
    ASSERT_EQ(named.size(), 11u) << testing::readFile(folder.file("output.txt")).substr(0, 2000);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(named[i].starts_with(file + ":" + std::to_string(i + 1) + ": unknown key"))
            << named[i];
    EXPECT_EQ(named.back(), file + ": 990 more lines cannot be used and are ignored");
}

bool xdotool(const std::string& display, std::vector<std::string> words) {
    words.insert(words.begin(), {"env", "DISPLAY=" + display, "xdotool"});
    return radiotest::runProgram(words, 10000) == 0;
}

bool clickAt(const std::string& display, std::uint32_t window, int x, int y) {
    return xdotool(display, {"mousemove", "--window", std::to_string(window), std::to_string(x),
                             std::to_string(y), "click", "1"});
}

// Whether the sound written to `output` from byte `from` on holds anything but silence.
bool soundsFrom(const std::string& output, std::size_t from) {
    const std::string written = testing::readFile(output);
    if (written.size() <= from) return false;
    return std::any_of(written.begin() + std::ptrdiff_t(from), written.end(),
                       [](char byte) { return byte != 0; });
}

std::size_t writtenSoFar(const std::string& output) {
    std::error_code error;
    const auto size = std::filesystem::file_size(output, error);
    return error ? 0 : std::size_t(size);
}

// "Open mp3", then Cancel in the real dialog: the file plays on, and the close after it stores
// the folder and the entry as they were.
TEST(EndToEnd, OpenMp3CancelledLeavesMusicListAndStoredPath) {
    testing::TempFolder folder;
    const std::string music = folder.file("music") + "/";
    std::filesystem::create_directory(music);
    testing::writeWav(music + "a.wav", 30);
    testing::writeWav(music + "b.wav", 30);
    const std::string settings =
        cp("Громкость = 50\r\nПуть = " + music + "b.wav\r\nПозиция = 1\r\n");
    testing::writeFile(folder.file("vol.pcs"), settings);
    const std::string output = folder.file("sound.raw");
    testing::VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    testing::WindowWatcher watcher(display.name());
    ASSERT_TRUE(watcher.connected());
    testing::ProgramRun program({std::filesystem::absolute(STREAMPLAYER_BINARY).string()},
                                folder.path(), display.name(),
                                {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}});
    const auto window = watcher.waitForMap(20000);
    ASSERT_NE(window, 0u) << "no window was shown";

    ASSERT_TRUE(radiotest::waitUntil(
        [&] {
            return clickAt(display.name(), window, 57, 118) &&
                   radiotest::waitUntil([&] { return soundsFrom(output, 0); }, 1000);
        },
        10000))
        << "\"Play\" played nothing";
    ASSERT_TRUE(clickAt(display.name(), window, 137, 118)); // "Open mp3"
    const auto dialog = watcher.waitForMap(20000);
    ASSERT_NE(dialog, 0u) << "no open-file dialog";
    EXPECT_TRUE(xdotool(display.name(), {"windowfocus", "--sync", std::to_string(dialog)}));
    EXPECT_TRUE(xdotool(display.name(), {"key", "--clearmodifiers", "Escape"}));
    // Whatever the cancel did has been done after a second; what is written after that is
    // what plays now.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::size_t afterCancel = writtenSoFar(output);
    EXPECT_TRUE(
        radiotest::waitUntil([&] { return soundsFrom(output, afterCancel + 44100 * 4 / 2); }, 5000))
        << "the music stopped";

    watcher.requestClose(window);
    EXPECT_EQ(program.wait(20000), 0);
    EXPECT_EQ(testing::readFile(folder.file("vol.pcs")), settings);
}

} // namespace
} // namespace streamplayer
