// The real program on a virtual X display, driven by xdotool as a user would: a station link
// plays a station on this machine; a missing list file is said, then an empty list opens; a
// large list file or chosen file is refused with a message.
#include "real_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace webplayer::testing {
namespace {

TEST_F(RealProgramTest, StationLinkWritesThePageAndThePlayerViewPlaysTheStation) {
    const auto server = stationOnPort(8128); // MixFm: http://127.0.0.1:8128/
    ASSERT_TRUE(server) << "port 8128 stayed busy";
    radiotest::StreamServer& station = *server;
    station.addStream("/");
    const std::string page = programFolder() + "фаил.htm";
    writeFile(page, playerPage("")); // the last run played an empty address entry
    start();
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the window did not show";
    ASSERT_TRUE(showsBothPages(window));

    clickAt(window, 165, 207); // MixFm, link 41
    const std::string expected = playerPage("http://127.0.0.1:8128/\"");
    EXPECT_TRUE(waitFor(10000, [&] { return readFile(page) == expected; })) << readFile(page);

    // The player keeps listening (a look at what the address serves is over in a moment).
    ASSERT_TRUE(waitFor(20000, [&] { return station.openConnections() > 0; }))
        << station.connectionCount() << " connections so far";
    EXPECT_NE(station.lastRequest().find("GET / "), std::string::npos);
    EXPECT_FALSE(waitFor(4000, [&] { return station.openConnections() == 0; }))
        << "the player let the station go";
    clickAt(window, 162, 347); // "Стоп"
    EXPECT_TRUE(waitFor(15000, [&] { return station.openConnections() == 0; }));
    EXPECT_EQ(readFile(page), expected);
}

using radiotest::questionMarkNames;

// Installed, the program keeps its pages in the listener's data folder and reads the stations
// file from the config folder, whatever the script of their names: the page is written there,
// the player view plays the station from it, and no folder named with '?' appears.
TEST_F(RealProgramTest, FoldersOutsideCp1251HoldThePagesAndTheStationsFile) {
    const std::string prefix = temp.path() + "prefix/";
    std::filesystem::create_directories(prefix + "bin");
    std::filesystem::create_directories(prefix + "share/webplayer");
    std::filesystem::copy_file(WEBPLAYER_LOOPBACK_BINARY, prefix + "bin/webplayer");
    copyDisplayPages(prefix + "share/webplayer/");
    const std::string home = temp.path() + "homeΩ";
    const struct {
        const char* what;
        std::string data, config; // "" : the home's own
    } cases[] = {
        {"the home's own folders", "", ""},
        {"XDG_DATA_HOME and XDG_CONFIG_HOME", temp.path() + "data☃", temp.path() + "cfgΩ"}};
    const auto server = stationOnPort(8128); // MixFm: http://127.0.0.1:8128/
    ASSERT_TRUE(server) << "port 8128 stayed busy";
    server->addStream("/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pages =
            (c.data.empty() ? home + "/.local/share" : c.data) + "/webplayer/";
        const std::string config = c.config.empty() ? home + "/.config" : c.config;
        const std::string stations = config + "/radioplayers/stations.conf";
        std::filesystem::create_directories(config + "/radioplayers");
        writeFile(stations, "hostNoSuchStation = 127.0.0.5\n");
        const std::string log = temp.path() + "output.txt";
        const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(output, 0);
        // Its standard error goes where its standard output goes.
        program.emplace(
            Launch{{"sh", "-c", "exec \"$0\" 2>&1", prefix + "bin/webplayer"},
                   {display.environment(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy",
                    "HOME=" + home, "XDG_DATA_HOME=" + c.data, "XDG_CONFIG_HOME=" + c.config},
                   workFolder()},
            output);
        ::close(output);
        const std::string window = mainWindow();
        ASSERT_FALSE(window.empty()) << "the window did not show";
        ASSERT_TRUE(showsBothPages(window)) << "the pages did not show from " << pages;
        const int connections = server->connectionCount();
        clickAt(window, 165, 207); // MixFm, link 41
        const std::string expected = playerPage("http://127.0.0.1:8128/\"");
        EXPECT_TRUE(waitFor(10000, [&] { return readFile(pages + "фаил.htm") == expected; }))
            << readFile(pages + "фаил.htm");
        EXPECT_TRUE(waitFor(20000, [&] {
            return server->connectionCount() > connections && server->openConnections() > 0;
        })) << "the player view did not play the station";
        ::kill(program->pid(), SIGTERM);
        EXPECT_EQ(program->waitForExit(20000), std::optional<int>(0));
        program.reset();
        EXPECT_NE(readFile(log).find(stations + ":1: unknown key"), std::string::npos)
            << readFile(log);
        EXPECT_EQ(questionMarkNames(temp.path()), std::vector<std::string>{});
        EXPECT_TRUE(waitFor(15000, [&] { return server->openConnections() == 0; }));
    }
}

TEST_F(RealProgramTest, ATypedAddressPlaysWithOrWithoutItsClosingQuote) {
    radiotest::StreamServer station;
    station.addStream("/live.aac");
    start();
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the window did not show";
    ASSERT_TRUE(showsBothPages(window));
    const std::string address = station.url("/live.aac");
    for (const std::string& typed : {address, "   " + address, address + "\""}) {
        SCOPED_TRACE(typed);
        const int requests = station.requestCount("/live.aac");
        clickAt(window, 100, 375); // into the address entry, then over what it holds
        xdotool({"key", "--clearmodifiers", "ctrl+a"});
        xdotool({"type", "--delay", "20", typed});
        clickAt(window, 40, 347); // "Загрузить"
        EXPECT_TRUE(waitFor(20000, [&] { return station.requestCount("/live.aac") > requests; }))
            << readFile(programFolder() + "фаил.htm");
        clickAt(window, 162, 347); // "Стоп"
        EXPECT_TRUE(waitFor(15000, [&] { return station.openConnections() == 0; }));
    }
}

TEST_F(RealProgramTest, MissingListFileShowsTheMessageThenAnEmptyListThatSaveCreates) {
    start();
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the window did not show";

    clickAt(window, 235, 347); // "Плейлист"
    const std::string message = newWindow({window});
    ASSERT_FALSE(message.empty()) << "no message box";
    // Its title is empty, as the program gives it: not the program's name.
    EXPECT_EQ(xdotool({"getwindowname", message}).value_or("?"), "\n");
    dismiss(message);

    const std::string list = newWindow({window});
    ASSERT_FALSE(list.empty()) << "no list window after the message";
    EXPECT_EQ(xdotool({"getwindowname", list}).value_or("?"), "Плейлист\n");
    EXPECT_TRUE(program->waitForExit(500) == std::nullopt) << "the program ended";
    EXPECT_FALSE(fileExists(workFolder() + "список.txt"));

    clickAt(list, 320, 527); // "Сохранить"
    const std::string saved = newWindow({window, list});
    ASSERT_FALSE(saved.empty()) << "no message that the list was saved";
    EXPECT_EQ(xdotool({"getwindowname", saved}).value_or("?"), "Ok\n");
    EXPECT_EQ(readFile(workFolder() + "список.txt"), "\r\n"); // the empty editor's text
    dismiss(saved);
    EXPECT_TRUE(waitFor(15000, [&] { return windows().size() == 2; }));
    EXPECT_TRUE(program->waitForExit(500) == std::nullopt) << "the program ended";
}

// A file of this size that holds no data blocks: large at no cost.
void makeSparse(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST_F(RealProgramTest, LargeListAndChosenFilesAreRefusedWithAMessage) {
    const std::string listFile = workFolder() + "список.txt";
    makeSparse(listFile, off_t(300) << 20);
    start();
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the window did not show";

    clickAt(window, 235, 347); // "Плейлист"
    const std::string refused = newWindow({window});
    ASSERT_FALSE(refused.empty()) << "no message box";
    EXPECT_EQ(xdotool({"getwindowname", refused}).value_or("?"), "\n");
    dismiss(refused);
    EXPECT_TRUE(waitFor(15000, [&] { return windows().size() == 1; })) << "a list window opened";
    EXPECT_EQ(std::filesystem::file_size(listFile), std::uintmax_t(300) << 20);

    // A list of its own, then a large file picked in the real dialog of its "Загрузить".
    writeFile(listFile, "kept\r\n");
    clickAt(window, 235, 347);
    const std::string list = newWindow({window});
    ASSERT_FALSE(list.empty()) << "no list window";
    const std::string chosen = temp.path() + "large.txt";
    makeSparse(chosen, off_t(30) << 20);
    clickAt(list, 130, 527); // "Загрузить"
    const std::string dialog = newWindow({window, list});
    ASSERT_FALSE(dialog.empty()) << "no file dialog";
    EXPECT_EQ(xdotool({"getwindowname", dialog}).value_or("?"), "Open File\n");
    xdotool({"windowfocus", "--sync", dialog});
    xdotool({"type", "--delay", "20", chosen});
    xdotool({"key", "--clearmodifiers", "Return"});
    // The message comes once the dialog has gone; the dialog's own pop-ups (the completion of
    // the typed name) come and go before.
    std::string message;
    ASSERT_TRUE(waitFor(15000, [&] {
        const std::vector<std::string> shown = windows();
        if (std::find(shown.begin(), shown.end(), dialog) != shown.end()) return false;
        message.clear();
        for (const std::string& id : shown)
            if (id != window && id != list) message = id;
        if (message.empty()) return false;
        // Still there a moment later, and named: the box, not a pop-up on its way out.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::vector<std::string> still = windows();
        if (std::find(still.begin(), still.end(), message) == still.end()) return false;
        return xdotool({"getwindowname", message}).has_value();
    })) << "no message box for the large file";
    EXPECT_EQ(xdotool({"getwindowname", message}).value_or("?"), "\n");
    dismiss(message);
    ASSERT_TRUE(waitFor(15000, [&] { return windows().size() == 2; }));

    clickAt(list, 320, 527); // "Сохранить": what the editor holds is still the list
    const std::string saved = newWindow({window, list});
    ASSERT_FALSE(saved.empty()) << "no message that the list was saved";
    EXPECT_EQ(readFile(listFile), "kept\r\n\r\n");
    dismiss(saved);
}

class SignalledProgramTest : public RealProgramTest, public ::testing::WithParamInterface<int> {};

// Ctrl-C in the terminal, kill, the end of the session: each ends the program with exit code 0,
// as the window's close does.
TEST_P(SignalledProgramTest, EndsAsItsCloseButtonDoes) {
    start();
    ASSERT_FALSE(mainWindow().empty()) << "the window did not show";
    ::kill(program->pid(), GetParam());
    EXPECT_EQ(program->waitForExit(20000), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(EachCloseSignal, SignalledProgramTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A signal keeps what the close keeps: the volume the wheel set.
TEST_F(RealProgramTest, ASignalKeepsTheVolumeAsTheCloseDoes) {
    const std::string config = temp.path() + "config";
    start({"XDG_CONFIG_HOME=" + config});
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the window did not show";
    ASSERT_TRUE(showsBothPages(window));
    ASSERT_TRUE(xdotool(
        {"mousemove", "--window", window, "300", "250", "click", "4", "click", "4", "click", "4"}));
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitForExit(20000), std::optional<int>(0));
    EXPECT_EQ(readFile(config + "/radioplayers/webplayer.conf"), "volume = 56\n");
}

// Once a station has played through a sound server the audio output is its client; a signal
// still ends the program.
TEST_F(RealProgramTest, SignalEndsItAfterPlayingThroughASoundServer) {
    radiotest::SoundServer sound;
    if (!sound.running()) GTEST_SKIP() << "pulseaudio is not installed (scripts/setup)";
    const auto station = stationOnPort(8128); // MixFm: http://127.0.0.1:8128/
    ASSERT_TRUE(station) << "port 8128 stayed busy";
    startPlayingThrough(sound, *station);
    ::kill(program->pid(), SIGTERM);
    EXPECT_EQ(program->waitForExit(20000), std::optional<int>(0));
}

// The desktop's sound settings list the stream under the name the launcher shows, as music.
TEST_F(RealProgramTest, TheSoundServerListsItsStreamUnderItsNameAsMusic) {
    radiotest::SoundServer sound;
    if (!sound.running()) GTEST_SKIP() << "pulseaudio is not installed (scripts/setup)";
    const auto station = stationOnPort(8128);
    ASSERT_TRUE(station) << "port 8128 stayed busy";
    startPlayingThrough(sound, *station);
    const std::string listed = sound.sinkInputs();
    EXPECT_NE(listed.find("application.name = \"FM radio\""), std::string::npos) << listed;
    EXPECT_NE(listed.find("media.role = \"music\""), std::string::npos) << listed;
}

// A station that takes the request and holds its answer: a signal meanwhile ends the program
// without waiting for the connect to give up (5 s).
TEST_F(RealProgramTest, SignalEndsItWhileAStationConnects) {
    const auto station = stationOnPort(8128);
    ASSERT_TRUE(station) << "port 8128 stayed busy";
    station->addStream("/");
    station->setHolding(true);
    start();
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the window did not show";
    ASSERT_TRUE(showsBothPages(window));
    clickAt(window, 165, 207);
    ASSERT_TRUE(waitFor(20000, [&] { return station->requestCount("/") > 0; }))
        << "the station was not asked";
    ::kill(program->pid(), SIGINT);
    EXPECT_EQ(program->waitForExit(3000), std::optional<int>(0)) << "still waiting";
    station->setHolding(false);
}

// A first run has no player page yet: the player view is the dark strip an empty page would
// be, not a white box.
TEST_F(RealProgramTest, AFirstRunWithoutAPlayerPageShowsTheDarkStrip) {
    ASSERT_FALSE(fileExists(programFolder() + "фаил.htm"));
    start();
    const std::string window = mainWindow();
    ASSERT_FALSE(window.empty()) << "the window did not show";
    ASSERT_TRUE(waitFor(30000, [&] { return darkAt(window, 40, 30); })) << "no idle page";
    // The engine's answer for the missing file has long come by then.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(darkAt(window, 100, 118));
    EXPECT_TRUE(darkAt(window, 250, 118));
}

// What the program and the browser engine print while it starts and shows its pages, with and
// without the user asking for the engine's own diagnostics.
std::string startUpOutput(const std::string& program, const std::string& folder,
                          std::vector<std::string> environment) {
    environment.insert(environment.end(), {"QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy"});
    const std::string log = folder + "start-up.log";
    std::filesystem::remove(log);
    runCommand(Launch{{"sh", "-c", "\"$0\" >\"$1\" 2>&1 & p=$!; sleep 8; kill $p; wait $p; exit 0",
                       program, log},
                      environment,
                      folder},
               30000);
    return readFile(log);
}

TEST_F(RealProgramTest, TheBrowserEngineKeepsItsSetUpToItselfUnlessAskedFor) {
    const std::string program = programFolder() + "webplayer";
    const std::string quiet = startUpOutput(program, workFolder(), {display.environment()});
    for (const char* line : {"Init Parameters", "Sandboxing disabled", "graphics backend",
                             "Cannot create platform OpenGL context", "expose_wasm"})
        EXPECT_EQ(quiet.find(line), std::string::npos) << line << " in:\n" << quiet;
    const std::string asked =
        startUpOutput(program, workFolder(), {display.environment(), "RADIO_WEBENGINE_LOG=1"});
    EXPECT_NE(asked.find("Init Parameters"), std::string::npos) << asked;
}

} // namespace
} // namespace webplayer::testing
