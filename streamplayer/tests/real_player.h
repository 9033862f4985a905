#pragma once
// The real stream player for a suite of its own under dbus-run-session: a virtual X display,
// XDG folders of the test's own, a local ICY server as the station, and what a listener does
// with the window through xdotool. STREAMPLAYER_BINARY names the program.
#include "test_support.h"
#include "x_session.h"

#include "support/mpris_client.h"
#include "support/process.h"
#include "support/serve_until.h"
#include "support/stream_server.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace streamplayer::testing {

class RealPlayerTest : public ::testing::Test {
  protected:
    static constexpr auto busName = "org.mpris.MediaPlayer2.streamplayer";

    void SetUp() override {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        ASSERT_TRUE(watcher.connected());
        for (const char* name : {"config/radioplayers", "data/radioplayers", "state", "cache"})
            std::filesystem::create_directories(folder.file(name));
        station.addStream("/live");
    }
    void TearDown() override { stop(); }

    // Starts the program; it is ready once its window shows and its media controls are on the
    // bus (they join with the first paint: then the window takes input).
    void start() {
        program.emplace(std::vector<std::string>{STREAMPLAYER_BINARY}, folder.path(),
                        display.name(),
                        ProgramRun::Environment{{"XDG_CONFIG_HOME", folder.file("config")},
                                                {"XDG_DATA_HOME", folder.file("data")},
                                                {"XDG_STATE_HOME", folder.file("state")},
                                                {"XDG_CACHE_HOME", folder.file("cache")}},
                        folder.file("output.txt"));
        window = watcher.waitForMap(20000);
        ASSERT_NE(window, 0u) << "no window was shown";
        ASSERT_TRUE(radiotest::waitUntil(
            [] {
                return radiotest::gdbus(radiotest::busNames()).find(busName) != std::string::npos;
            },
            20000));
    }
    // Closes the window as a window manager does; the program ends with 0.
    void stop() {
        if (!program) return;
        watcher.requestClose(window);
        EXPECT_EQ(program->wait(20000), 0);
        program.reset();
    }

    bool xdotool(std::vector<std::string> words) {
        words.insert(words.begin(), {"env", "DISPLAY=" + display.name(), "xdotool"});
        return radiotest::runProgram(words, 10000) == 0;
    }
    // The address typed into the entry, then "Load FM".
    void playAddress(const std::string& address) {
        const std::string id = std::to_string(window);
        ASSERT_TRUE(xdotool({"mousemove", "--window", id, "200", "196", "click", "1", "key",
                             "ctrl+a", "type", "--delay", "5", address}));
        ASSERT_TRUE(xdotool({"mousemove", "--window", id, "360", "170", "click", "1"}));
    }
    // Item `position` (from 1) of the player window's menu, every item before it enabled: the
    // right button over the display, then Down to the item and Return.
    void chooseFromMenu(int position) {
        ASSERT_TRUE(
            xdotool({"mousemove", "--window", std::to_string(window), "200", "60", "click", "3"}));
        ASSERT_NE(watcher.waitForPopup(10000), 0u) << "no menu was shown";
        std::vector<std::string> keys{"key", "--delay", "60"};
        keys.insert(keys.end(), std::size_t(position), "Down");
        keys.push_back("Return");
        ASSERT_TRUE(xdotool(keys));
    }
    // A property of the media controls' player, as gdbus prints it.
    std::string mpris(const std::string& property) {
        return radiotest::gdbus(
            radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", property));
    }
    std::string history() { return readFile(folder.file("state/radioplayers/history.tsv")); }

    TempFolder folder;
    VirtualDisplay display;
    WindowWatcher watcher{display.name()};
    radiotest::StreamServer station;
    std::optional<ProgramRun> program;
    std::uint32_t window = 0;
};

} // namespace streamplayer::testing
