#pragma once
// The real program on a virtual X display, driven by xdotool as a user would: its folders, its
// windows, clicks at points of a window and what the screen shows there.
#include "processes.h"
#include "support.h"
#include "support/player_page.h"
#include "support/sound_server.h"
#include "support/stream_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace webplayer::testing {

// The player page's bytes around an address line.
using radiotest::playerPage;

// A station on a fixed port; another suite may hold the port for a moment.
inline std::unique_ptr<radiotest::StreamServer> stationOnPort(std::uint16_t port) {
    std::unique_ptr<radiotest::StreamServer> server;
    waitFor(10000, [&] {
        try {
            server = std::make_unique<radiotest::StreamServer>(port);
        } catch (const std::runtime_error&) {
        }
        return server != nullptr;
    });
    return server;
}

// The program and its pages in a program folder of its own, and an empty working folder.
class RealProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        makeFolder(programFolder());
        makeFolder(workFolder());
        std::filesystem::copy_file(WEBPLAYER_LOOPBACK_BINARY, programFolder() + "webplayer");
        copyDisplayPages(programFolder());
    }

    std::string programFolder() const { return temp.path() + "program/"; }
    std::string workFolder() const { return temp.path() + "work/"; }

    // The listener's own folders, the test's (XDG_DATA_HOME, XDG_STATE_HOME, XDG_CONFIG_HOME).
    std::string dataFolder() const { return temp.path() + "data/"; }
    std::string stateFolder() const { return temp.path() + "state/"; }
    std::string configFolder() const { return temp.path() + "config/"; }

    void start(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> environment{display.environment(),
                                             "QT_QPA_PLATFORM=xcb",
                                             "SDL_AUDIODRIVER=dummy",
                                             "XDG_DATA_HOME=" + dataFolder(),
                                             "XDG_STATE_HOME=" + stateFolder(),
                                             "XDG_CONFIG_HOME=" + configFolder()};
        environment.insert(environment.end(), extra.begin(), extra.end());
        program.emplace(Launch{{programFolder() + "webplayer"}, environment, workFolder()});
    }

    // Through a private sound server, MixFm (link 41) playing from a station on this machine.
    void startPlayingThrough(const radiotest::SoundServer& sound,
                             radiotest::StreamServer& station) {
        station.addStream("/");
        start({"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=" + sound.address()});
        const std::string window = mainWindow();
        ASSERT_FALSE(window.empty()) << "the window did not show";
        ASSERT_TRUE(showsBothPages(window));
        clickAt(window, 165, 207);
        ASSERT_TRUE(sound.waitForSinkInput("application.name", 30000))
            << "the player's output did not reach the sound server";
    }

    std::optional<std::string> xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        return runCommand(Launch{arguments, {display.environment()}, ""}, 5000);
    }

    // Visible top-level windows of the program.
    std::vector<std::string> windows() {
        std::vector<std::string> ids;
        const auto out =
            xdotool({"search", "--onlyvisible", "--pid", std::to_string(program->pid())});
        std::istringstream lines(out.value_or(""));
        for (std::string id; std::getline(lines, id);)
            if (!id.empty()) ids.push_back(id);
        return ids;
    }

    std::string mainWindow() {
        std::string id;
        waitFor(30000, [&] {
            const auto out = xdotool({"search", "--onlyvisible", "--name", "^FM radio$"});
            if (out && !out->empty()) id = out->substr(0, out->find('\n'));
            return !id.empty();
        });
        return id;
    }

    // Red, green and blue of a point of the window's client area as the screen shows it.
    std::optional<std::array<int, 3>> pixelAt(const std::string& window, int x, int y) {
        const std::string shot = temp.path() + "shot.png";
        if (!runCommand(Launch{{"import", "-window", window, shot}, {display.environment()}, ""},
                        10000))
            return std::nullopt;
        const auto out = runCommand(
            Launch{{"convert", shot, "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y),
                    "-format", "%[fx:int(255*r+.5)] %[fx:int(255*g+.5)] %[fx:int(255*b+.5)]",
                    "info:"},
                   {},
                   ""},
            10000);
        std::array<int, 3> rgb{};
        std::istringstream in(out.value_or(""));
        if (!(in >> rgb[0] >> rgb[1] >> rgb[2])) return std::nullopt;
        return rgb;
    }

    bool darkAt(const std::string& window, int x, int y) {
        const auto p = pixelAt(window, x, y);
        return p && (*p)[0] < 64 && (*p)[1] < 64 && (*p)[2] < 64;
    }

    // The window as a person sees it once started: the idle page in the indicator view and the
    // page of the last run in the player view (both dark, where a view is white before its page
    // has come).
    bool showsBothPages(const std::string& window) {
        return waitFor(30000, [&] { return darkAt(window, 40, 30) && darkAt(window, 100, 118); });
    }

    // A window of the program that is none of the known ones, "" when none shows in time.
    // One that comes and goes at once (a pop-up of a dialog's own) is passed over: a window
    // counts when it is still there a moment later.
    std::string newWindow(const std::vector<std::string>& known) {
        std::string found;
        waitFor(15000, [&] {
            found.clear();
            for (const std::string& id : windows())
                if (std::find(known.begin(), known.end(), id) == known.end()) found = id;
            if (found.empty()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::vector<std::string> still = windows();
            return std::find(still.begin(), still.end(), found) != still.end();
        });
        return found;
    }

    // Dismisses a message box with the keyboard, as a user would with Enter.
    void dismiss(const std::string& box) {
        xdotool({"windowfocus", "--sync", box});
        xdotool({"key", "--clearmodifiers", "Return"});
    }

    // A left click at a point of the window's client area.
    void clickAt(const std::string& window, int x, int y) {
        EXPECT_TRUE(xdotool(
            {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"}));
    }

    TempFolder temp;
    VirtualDisplay display;
    std::optional<Process> program;
};

} // namespace webplayer::testing
