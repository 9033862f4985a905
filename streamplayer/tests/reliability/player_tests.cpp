// The stream player meeting hostile input through its own window, as a user would: damaged
// files in the track list, hostile settings files, a huge address, a huge folder, and stream
// servers that misbehave. It carries on every time: the loop turns, the window paints,
// auto-advance moves on, and the settings file loses nothing.
#include "hostile_media.h"
#include "settings_oracle.h"

#include "monitor.h"
#include "player_fixture.h"

#include "support/stream_server.h"
#include "support/test_media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

namespace streamplayer {
namespace {

using radiotest::StreamServer;
using testing::cp;
using testing::PlayerTest;
using Clock = std::chrono::steady_clock;

bool windowPaints() {
    int width = 0, height = 0;
    const auto pixels = toolkit::grabWindow(window::player, width, height);
    return width > 0 && height > 0 && pixels.size() == std::size_t(width) * height;
}

class HostilePlayerTest : public PlayerTest {
  protected:
    // A folder "music" holding these files, chosen in the settings file, nothing selected.
    std::string startOnFolder(const std::vector<reliability::HostileFile>& files) {
        music = folder.file("music") + "/";
        std::filesystem::create_directory(music);
        for (const auto& f : files)
            reliability::put(music, f);
        startWithSettings("Путь = " + music + files.front().name + "\r\nПозиция = -1\r\n");
        return music;
    }

    int selection() { return toolkit::listSelection(control::trackList); }
    static int indexOf(const std::vector<std::string>& entries, const std::string& entry) {
        return int(std::find(entries.begin(), entries.end(), entry) - entries.begin());
    }
    bool playing() { return activity() == audio::activity::playing; }

    // Plays the first entry, so that auto-advance is armed on a playing file.
    void playFirstEntry() {
        toolkit::listSelect(control::trackList, 0);
        click(control::playButton);
        ASSERT_TRUE(playing());
        ASSERT_TRUE(toolkit::isChecked(control::autoAdvanceBox));
    }

    void loadFm(const std::string& address) {
        toolkit::setText(control::addressEntry, address);
        click(control::loadFm);
    }

    std::string music;
};

const std::vector<reliability::HostileFile> threeLongFiles() {
    const std::string wav = reliability::goodWav(20);
    return {{"a.wav", wav}, {"b.wav", wav}, {"c.wav", wav}};
}

TEST_F(HostilePlayerTest, AutoAdvancePassesOverEveryDamagedEntry) {
    auto files = reliability::hostileMediaFiles();
    const std::string good = reliability::goodWav(0.2);
    files.insert(files.begin(), {"good first.wav", good});
    files.push_back({"good last.wav", good});
    startOnFolder(files);
    const auto entries = trackListEntries();
    const int count = int(entries.size());
    ASSERT_EQ(count, int(files.size()));

    // With nothing selected "Play" opens the folder itself, which fails; auto-advance then
    // walks the whole list.
    click(control::playButton);
    std::vector<int> turnsOn(count, 0);
    const auto end = Clock::now() + std::chrono::seconds(120);
    while (state().trackIndex < count && Clock::now() < end) {
        if (selection() >= 0) ++turnsOn[selection()];
        runTurn(10);
    }
    ASSERT_EQ(state().trackIndex, count) << "the list did not play through";
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(entries[i]);
        EXPECT_GE(turnsOn[i], 1);
        if (entries[i].starts_with("good")) {
            EXPECT_GT(turnsOn[i], 1);
        }
    }
    EXPECT_TRUE(windowPaints());
}

TEST_F(HostilePlayerTest, TenThousandFilesAreListed) {
    music = folder.file("many") + "/";
    std::filesystem::create_directory(music);
    const char* endings[] = {".mp3", ".wav", ".mid", ".MP3", ".txt"};
    int playable = 0;
    for (int i = 0; i < 10000; ++i) {
        const char* ending = endings[i % 5];
        playable += i % 5 != 4;
        testing::writeFile(music + "track " + std::to_string(i) + ending, "");
    }
    startWithSettings("Путь = " + music +
                      "track 0.mp3\r\nПозиция = " + std::to_string(playable - 1) + "\r\n");
    EXPECT_EQ(state().trackCount, playable);
    EXPECT_EQ(toolkit::listCount(control::trackList), playable);
    EXPECT_EQ(selection(), playable - 1);
    click(control::nextTrack); // past the end: nothing starts
    EXPECT_EQ(state().trackIndex, playable);
    click(control::previousTrack); // an empty file: fails to open, silently
    EXPECT_EQ(selection(), playable - 2);
    EXPECT_EQ(state().currentStream, 0u);
    EXPECT_TRUE(windowPaints());
}

TEST_F(HostilePlayerTest, HostileSettingsFilesSurviveStartAndClose) {
    std::mt19937 generator(11);
    std::string garbage(64 * 1024, '\0');
    for (auto& c : garbage)
        c = char(generator() & 0xFF);
    const struct {
        const char* name;
        std::string bytes;
        const char* volumeShown;
    } cases[] = {
        {"binary garbage", garbage, "Нет"},
        {"the mark alone", "\xEF\xBB\xBF", "Нет"},
        {"lone CRs", cp("Громкость = 70\rПозиция = 0\r"), "70"},
        // Just under the size at which the file is no longer read at all.
        {"a line of nearly 1 MB first", std::string((1 << 20) - 64, 'x') + cp("\nГромкость = 30\n"),
         "30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeFile("vol.pcs", c.bytes);
        start();
        EXPECT_EQ(toolkit::text(control::volumeLabel), std::string(c.volumeShown));
        toolkit::requestClose(window::player);
        ASSERT_TRUE(turnUntil([] { return !toolkit::isWindowOpen(window::player); }));
        // A file without the keys gives "Нет" for the path as well; it is stored back as read.
        const std::vector<reliability::Pair> writes = {{volumeKey(), cp(c.volumeShown)},
                                                       {pathKey(), cp(state().chosenFile)},
                                                       {positionKey(), "-1"}};
        reliability::expectSameDocument(
            parseSettings(testing::readFile("vol.pcs")),
            reliability::expectedAfterSave(parseSettings(c.bytes), writes));
    }
}

TEST_F(HostilePlayerTest, HundredThousandCharacterAddresses) {
    StreamServer server;
    server.addStream("/live");
    startOnFolder(threeLongFiles());
    const std::string long100k(100000, 'x');
    const std::string addresses[] = {
        long100k,
        "http://127.0.0.1:" + std::to_string(server.port()) + "/" + long100k,
        "http://" + long100k + "/",
        "mms://" + long100k,
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.substr(0, 20));
        playFirstEntry();
        loadFm(address);
        EXPECT_EQ(state().currentStream, 0u);
        // A one-line entry holds 32,767 characters, as a typed address would be cut anyway.
        const std::string shown = toolkit::text(control::addressEntry);
        EXPECT_TRUE(shown.size() >= 32767 && address.starts_with(shown)) << shown.size();
        EXPECT_EQ(toolkit::text(control::totalLabel), "0:00  minute");
        // The failed open hands on to the track list at the next turn.
        EXPECT_TRUE(turnUntil([&] { return selection() == 1 && playing(); }, 10000));
        EXPECT_TRUE(windowPaints());
    }
}

// Each server misbehaves in its own way; afterwards it goes away altogether, and the player
// must then hand on to its track list by itself.
struct ServerCase {
    const char* name;
    std::function<void(StreamServer&)> setUp;
    std::function<void(StreamServer&)> whilePlaying; // after "Load FM", before it goes away
};

std::vector<ServerCase> hostileServers() {
    using Options = radiotest::StreamOptions;
    const auto stream = [](void (*change)(Options&)) {
        return [change](StreamServer& s) {
            Options options;
            change(options);
            s.addStream("/s", options);
        };
    };
    const auto metaint = [](int bytes) {
        Options options;
        options.metaint = bytes;
        return options;
    };
    const auto nothing = [](StreamServer&) {};
    return {
        {"connection refused", [](StreamServer& s) { s.setRefusing(true); }, nothing},
        {"accepts and never answers", [](StreamServer& s) { s.setSilent(true); }, nothing},
        {"not found", [](StreamServer& s) { s.addResponse("/s", "text/html", "<p>no</p>", 404); },
         nothing},
        {"redirect loop", [](StreamServer& s) { s.addRedirect("/s", "/s"); }, nothing},
        {"a page instead of audio",
         [](StreamServer& s) { s.addResponse("/s", "text/html", std::string(100000, '<')); },
         nothing},
        {"garbage instead of audio", stream([](Options& o) { o.garbage = true; }), nothing},
        {"stalls after 32 KB", stream([](Options& o) { o.stallAfter = 32768; }), nothing},
        {"closes after 32 KB", stream([](Options& o) { o.closeAfter = 32768; }), nothing},
        {"ICY status line", stream([](Options& o) { o.icyStatusLine = true; }), nothing},
        {"huge metadata",
         [metaint](StreamServer& s) {
             s.addStream("/s", metaint(8000));
             s.setMetadataBlock("/s", "StreamTitle='" + std::string(4000, 'A') + "';");
         },
         nothing},
        {"malformed metadata",
         [metaint](StreamServer& s) {
             s.addStream("/s", metaint(1000));
             s.setMetadataBlock("/s", std::string("StreamTitle='\0\xFF\r\n<b>x</b>", 22));
         },
         nothing},
        {"metadata every byte", stream([](Options& o) { o.metaint = 1; }), nothing},
        {"drops every listener", stream([](Options&) {}),
         [](StreamServer& s) { s.dropConnections(); }},
    };
}

TEST_F(HostilePlayerTest, HostileServersThroughLoadFm) {
    audio::setConnectTimeout(1500);
    audio::setReconnectWindow(1500);
    startOnFolder(threeLongFiles());
    std::vector<float> spectrum(spectrumBufferSize, 0.0f);
    for (const auto& c : hostileServers()) {
        SCOPED_TRACE(c.name);
        StreamServer server;
        c.setUp(server);
        playFirstEntry();
        loadFm(server.url("/s"));
        EXPECT_EQ(toolkit::text(control::captionLabel), "Bluemars");
        c.whilePlaying(server);
        // The stream plays or fails; the loop turns and the display draws regardless (one
        // cycle of the display thread per turn, here on this thread).
        for (int i = 0; i < 20; ++i) {
            runTurn(10);
            runMonitorCycle(spectrum.data());
        }
        EXPECT_LE(toolkit::text(control::titleLabel).size(), 50u);
        EXPECT_TRUE(windowPaints());
        click(control::volumeUp);
        click(control::volumeDown);
        server.setRefusing(true);
        server.dropConnections();
        EXPECT_TRUE(turnUntil([&] { return selection() == 1 && playing(); }, 20000))
            << "auto-advance did not go on";
    }
    audio::setConnectTimeout(5000);
    audio::setReconnectWindow(30000);
}

// Columns of the label that the text inks: the label grabbed with the text against the
// label grabbed empty.
int inkedColumns(int label) {
    const auto r = toolkit::controlRect(label);
    const auto grab = [&] {
        int width = 0, height = 0;
        auto pixels = toolkit::grabWindow(window::player, width, height);
        std::vector<std::uint32_t> box;
        for (int y = r.y; y < r.y + r.height && y < height; ++y)
            for (int x = r.x; x < r.x + r.width && x < width; ++x)
                box.push_back(pixels[std::size_t(y) * width + x]);
        return box;
    };
    const auto withText = grab();
    const std::string kept = toolkit::text(label);
    toolkit::setText(label, "");
    const auto empty = grab();
    toolkit::setText(label, kept);
    const int columns = r.width;
    int inked = 0;
    for (int x = 0; x < columns; ++x) {
        bool differs = false;
        for (std::size_t i = x; i < withText.size() && i < empty.size(); i += columns)
            differs = differs || withText[i] != empty[i];
        inked += differs;
    }
    return inked;
}

int inkedColumnsOf(int label, const std::string& text) {
    const std::string kept = toolkit::text(label);
    toolkit::setText(label, text);
    const int inked = inkedColumns(label);
    toolkit::setText(label, kept);
    return inked;
}

// The title label shows what it is given, character for character: markup in a stream title,
// a file name or an ID3v1 field stays text. Interpreted, "<b>x</b>" would ink one bold letter.
TEST_F(HostilePlayerTest, TitlesWithMarkupShowAsText) {
    const std::string wav = reliability::goodWav(20);
    const std::string tag = radiotest::id3v1Block("<b>x</b>", "<i>x</i>", "1999");
    startOnFolder({{"<b>x<b>.wav", wav}, {"tagged.wav", wav + tag}});
    const auto entries = trackListEntries();
    const struct {
        const char* name;
        std::function<void()> play;
        std::string shown;
        std::string asMarkup; // what interpreted markup would show
    } cases[] = {
        {"file name",
         [&] {
             toolkit::listSelect(control::trackList, indexOf(entries, "<b>x<b>.wav"));
             click(control::playButton);
         },
         "<b>x<b>.wav", "x.wav"},
        {"ID3v1 fields",
         [&] {
             toolkit::listSelect(control::trackList, indexOf(entries, "tagged.wav"));
             click(control::playButton);
         },
         "<i>x</i>   <b>x</b>   1999", "x   x   1999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.play();
        ASSERT_EQ(toolkit::text(control::titleLabel), c.shown);
        EXPECT_GT(inkedColumns(control::titleLabel),
                  inkedColumnsOf(control::titleLabel, c.asMarkup) * 3 / 2);
    }

    StreamServer server;
    radiotest::StreamOptions options;
    options.metaint = 2000;
    options.title = "<b>x</b>";
    server.addStream("/s", options);
    loadFm(server.url("/s"));
    std::vector<float> spectrum(spectrumBufferSize, 0.0f);
    const std::string shown = titleFromMetadata("StreamTitle='<b>x</b>';");
    ASSERT_TRUE(turnUntil([&] {
        runMonitorCycle(spectrum.data()); // one cycle of the display thread, on this thread
        return toolkit::text(control::titleLabel) == shown;
    }));
    EXPECT_GT(inkedColumns(control::titleLabel),
              inkedColumnsOf(control::titleLabel, titleFromMetadata("StreamTitle='x';")) * 3 / 2);
}

// While a server takes its time to answer, the UI thread still carries out what other
// threads ask of the window (the monitor thread's drawing, here a helper's text).
TEST_F(HostilePlayerTest, WindowIsServedWhileAStationConnects) {
    audio::setConnectTimeout(20000);
    start();
    StreamServer server;
    server.setSilent(true);
    std::atomic<bool> served{false};
    std::thread helper([&] {
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (server.connectionCount() == 0 && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        toolkit::setText(control::folderLine, "served");
        served = true;
        server.setRefusing(true);
        server.dropConnections(); // ends the open at once
    });
    loadFm(server.url("/s"));
    const bool servedDuringOpen = served;
    helper.join();
    EXPECT_TRUE(servedDuringOpen) << "the window was not served while the stream opened";
    EXPECT_EQ(toolkit::text(control::folderLine), "served");
    audio::setConnectTimeout(5000);
}

} // namespace
} // namespace streamplayer
