// Media keys on a real session bus (the suite runs under dbus-run-session): a client (gdbus)
// finds the player, its commands reach the window's commands through the loop, and what the
// window shows reaches the client.
#include "media_control.h"
#include "player_fixture.h"
#include "settings.h"

#include "support/mpris_client.h"
#include "support/stream_server.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>

namespace streamplayer::testing {
namespace {

using namespace std::chrono_literals;

// Requests go out through the gdbus client, the event loop delivers them, and the tests read the
// outcome from toolkit controls, stream activity and later property replies. The usual order is
// files and settings first, then start-up, then the bus object, then commands; the object has to
// go before the player is torn down. A reply to a command does not prove that its effect has
// happened, so the tests turn the loop until the expected state appears. Separate table tests
// check how commands, volumes and titles are translated, with no bus or running player.
constexpr auto busName = "org.mpris.MediaPlayer2.streamplayer";

class MediaKeysTest : public PlayerTest {
  protected:
    // The bus object is dropped before the base class takes the player down, so no request can
    // reach a player that is half gone. As a plain member it would otherwise live until the
    // fixture itself is destroyed, which is after TearDown.
    void TearDown() override {
        media.reset();
        PlayerTest::TearDown();
    }

    // Needs at least one name, since the first becomes the stored path. The settings must be on
    // disk before start reads them: volume 50, the new folder, and position 0, which selects the
    // first entry without playing it. May be called again within a test, because create_directory
    // accepts a folder that already exists.
    void startOn(const std::vector<std::string>& wavs, bool withMonitor = false) {
        music = folder.file("music") + "/";
        std::filesystem::create_directory(music);
        for (const auto& name : wavs)
            writeWav(music + name, 30);
        writeFile("vol.pcs",
                  cp("Громкость = 50\r\nПуть = " + music + wavs.front() + "\r\nПозиция = 0\r\n"));
        start(withMonitor);
        media = startMediaControl();
        ASSERT_TRUE(media->onBus());
    }

    // A gdbus command on a worker while the loop turns and serves the bus.
    std::string bus(const std::string& arguments) {
        // The client blocks until it is answered, and the answer comes from the loop on this
        // thread, so the two cannot share a thread. The async policy matters too: a deferred task
        // would never report ready to wait_for. The arguments are captured by copy, so the worker
        // owns its text.
        auto reply =
            std::async(std::launch::async, [arguments] { return radiotest::gdbus(arguments); });
        // A timeout is recorded without leaving the function, because the future still has to be
        // collected; get then waits for the client to finish.
        EXPECT_TRUE(
            turnUntil([&] { return reply.wait_for(0s) == std::future_status::ready; }, 25000));
        return reply.get();
    }
    std::string player(const std::string& method) {
        return bus(radiotest::mprisCall(busName, method));
    }
    // Reads from the Player interface only. Identity belongs to the root interface, so the test
    // that needs it builds its own request.
    std::string property(const std::string& name) {
        return bus(radiotest::mprisGet(busName, "org.mpris.MediaPlayer2.Player", name));
    }
    std::string setVolume(const std::string& value) {
        return bus(radiotest::mprisSetVolume(busName, value));
    }
    // Turns until the property's reply holds `text`.
    bool propertyComesToHold(const std::string& name, const std::string& text) {
        // The deadline is checked between requests, so one slow reply can carry the wait past
        // fifteen seconds. Matching is by substring, which lets callers ignore the type notation
        // that gdbus prints around a value.
        const auto end = std::chrono::steady_clock::now() + 15s;
        while (std::chrono::steady_clock::now() < end) {
            if (property(name).find(text) != std::string::npos) return true;
            // A condition that never holds turns the wait into a plain pause of about 100 ms,
            // during which the loop keeps running. Sleeping here would stop the player from making
            // the change being waited for.
            turnUntil([] { return false; }, 100);
        }
        return false;
    }

    // Stays null until a test attaches the player to the bus; one test keeps its object in a local
    // variable instead.
    std::unique_ptr<desktop::MediaPlayer> media;
    // Ends with a slash, so a file name can be appended directly. Empty until startOn has run.
    std::string music;
};

TEST_F(MediaKeysTest, TheClientSeesThePlayerByNameAndIdentity) {
    startOn({"a.wav"});
    const std::string names = bus(radiotest::busNames());
    EXPECT_NE(names.find(busName), std::string::npos) << names;
    const std::string identity =
        bus(radiotest::mprisGet(busName, "org.mpris.MediaPlayer2", "Identity"));
    EXPECT_NE(identity.find("Velunara"), std::string::npos) << identity;
    // The settings have selected an entry, but selecting does not play it, so the status is still
    // the idle one.
    EXPECT_NE(property("PlaybackStatus").find("Stopped"), std::string::npos);
}

TEST_F(MediaKeysTest, TheProgramsPlayerJoinsTheBusAndLeavesWithIt) {
    start();
    // Each call makes a full bus request and so turns the loop itself, even when it serves as the
    // condition of turnUntil.
    const auto onBus = [this] {
        return bus(radiotest::busNames()).find(busName) != std::string::npos;
    };
    {
        const auto control = startMediaControl();
        EXPECT_TRUE(turnUntil(onBus, 15000));
        EXPECT_NE(property("PlaybackStatus").find("Stopped"), std::string::npos);
    }
    // Asked once, with no waiting: the end of the scope destroyed the object, and the name must
    // already be gone at the first lookup.
    EXPECT_FALSE(onBus());
}

TEST_F(MediaKeysTest, PlayPauseTogglesTheStreamsActivity) {
    startOn({"a.wav"});
    player("Play"); // nothing plays yet: "Play" starts the selected entry
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
    // The flag follows the button: 0 while playing, 1 after this command, 0 again after the next
    // one. Checking it along with the activity shows that the stream was not paused behind the
    // button's back.
    player("PlayPause");
    ASSERT_TRUE(turnUntil([] { return activity() == audio::activity::paused; }));
    EXPECT_EQ(state().pauseFlag, 1); // through "Pause", as a click would
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Paused"));
    player("PlayPause");
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    EXPECT_EQ(state().pauseFlag, 0);
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
}

TEST_F(MediaKeysTest, PauseAfterAFlagLeftSetStillPauses) {
    startOn({"a.wav", "b.wav"});
    player("Play");
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    click(control::pauseButton);
    click(control::nextTrack); // a new stream plays, the pause flag stays 1
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    ASSERT_EQ(state().pauseFlag, 1);
    // The flag is 1 although the stream plays, so a single click would be taken as a resume and
    // only clear it. The command therefore has to click twice: the first brings the flag to 0, the
    // second sets it to 1 and pauses.
    player("Pause");
    EXPECT_TRUE(turnUntil([] { return activity() == audio::activity::paused; }));
}

TEST_F(MediaKeysTest, NextAndPreviousMoveThePlaylistSelection) {
    startOn({"a.wav", "b.wav", "c.wav"});
    ASSERT_EQ(toolkit::listSelection(control::trackList), 0);
    // Nothing plays yet, so this also shows that Next starts the entry it moves to. Each selection
    // is awaited before the next command, giving the path 0, 1, 2 and back to 1, which is b.wav.
    player("Next");
    EXPECT_TRUE(turnUntil([] { return toolkit::listSelection(control::trackList) == 1; }));
    EXPECT_TRUE(turnUntil([] { return playing(); }));
    player("Next");
    EXPECT_TRUE(turnUntil([] { return toolkit::listSelection(control::trackList) == 2; }));
    player("Previous");
    EXPECT_TRUE(turnUntil([] { return toolkit::listSelection(control::trackList) == 1; }));
    EXPECT_TRUE(propertyComesToHold("Metadata", "b.wav"));
}

TEST_F(MediaKeysTest, TheAnnouncedTitleReachesTheMetadata) {
    radiotest::StreamServer server;
    radiotest::StreamOptions live;
    live.title = "First Song";
    server.addStream("/live", live);
    // The title tests ask for the monitor thread, which startOn leaves off by default.
    startOn({"a.wav"}, true);
    toolkit::setText(control::addressEntry, server.url("/live"));
    click(control::loadFm);
    ASSERT_TRUE(turnUntil([] { return playing(); }, 10000));
    EXPECT_TRUE(propertyComesToHold("Metadata", "First Song"));
    // Changed while the stream is playing, so the new title has to arrive without a new
    // connection.
    server.setTitle("/live", "Second Song");
    EXPECT_TRUE(propertyComesToHold("Metadata", "Second Song"));
    // The caption names the source.
    EXPECT_NE(property("Metadata").find("Bluemars"), std::string::npos);
}

// A station that sends its title with a StreamUrl field after it, as most do.
TEST_F(MediaKeysTest, ATitleBeforeAnotherFieldReachesLabelAndDesktopAsArtistAndTitle) {
    radiotest::StreamServer server;
    server.addStream("/live");
    server.setMetadataBlock("/live", "StreamTitle='Кино - Группа крови';StreamUrl='';");
    startOn({"a.wav"}, true);
    toolkit::setText(control::addressEntry, server.url("/live"));
    click(control::loadFm);
    ASSERT_TRUE(turnUntil([] { return playing(); }, 10000));
    const std::string label = "     " + std::string("Кино - Группа крови") + "     ";
    EXPECT_TRUE(turnUntil([&] { return toolkit::text(control::titleLabel) == label; }, 10000))
        << text::cp1251ToUtf8(toolkit::text(control::titleLabel));
    // The closing quote right after the title is part of the match, so a trailing field or
    // leftover blanks would fail it. The artist is matched inside brackets because that property
    // is a list of strings.
    EXPECT_TRUE(propertyComesToHold("Metadata", "'xesam:title': <'Группа крови'>"))
        << property("Metadata");
    EXPECT_TRUE(propertyComesToHold("Metadata", "'xesam:artist': <['Кино']>"))
        << property("Metadata");
    EXPECT_EQ(property("Metadata").find("StreamUrl"), std::string::npos);
    // Longer than the label's forty characters: the desktop has it whole.
    const std::string longTitle = "Ансамбль песни и пляски - Очень длинное название песни";
    // This title has 54 characters: 23 for the artist, 3 for the joint and 28 for the song.
    // Metadata taken from the label would lose its end.
    server.setMetadataBlock("/live", "StreamTitle='" + longTitle + "';StreamUrl='';");
    EXPECT_TRUE(propertyComesToHold("Metadata", "'xesam:title': <'Очень длинное название песни'>"))
        << property("Metadata");
    EXPECT_TRUE(propertyComesToHold("Metadata", "'xesam:artist': <['Ансамбль песни и пляски']>"))
        << property("Metadata");
}

TEST_F(MediaKeysTest, VolumeMovesTheLabelAsTheButtonsWouldAndIsSavedAtClose) {
    // Each case starts from 50 and moves in steps of two, so the label can miss the requested
    // value by a point. For 0.333 the player makes 8 steps down, 50 - 16 = 34. Values outside 0 to
    // 1 end at 100 or 0.
    const struct {
        const char* sent;
        const char* label;
    } cases[] = {
        {"0.7", "70"}, {"0.333", "34"}, {"1e9", "100"}, {"-3.0", "0"}, {"0.0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        startOn({"a.wav"});
        setVolume(c.sent);
        EXPECT_TRUE(
            turnUntil([&] { return toolkit::text(control::volumeLabel) == c.label; }, 10000));
        // No click is still on its way.
        turnUntil([] { return false; }, 300);
        // Checked again after the pause, because a label still moving could show the right number
        // in passing.
        EXPECT_EQ(toolkit::text(control::volumeLabel), c.label);
        toolkit::requestClose(window::player);
        runTurn(10);
        // The line end is part of the match, so 10 cannot pass for 100. The file held 50 before,
        // so the new number can only come from the save at close.
        EXPECT_NE(readFile("vol.pcs").find(cp(std::string("Громкость = ") + c.label + "\r\n")),
                  std::string::npos);
        // The old object must give up the bus name before the next round. Plain assignment in
        // startOn would create the new one first and destroy the old one afterwards.
        media.reset();
        std::filesystem::remove("vol.pcs");
    }
}

TEST_F(MediaKeysTest, AVolumeThatIsNoNumberChangesNothing) {
    startOn({"a.wav"});
    for (const char* sent : {"'nan'", "@d nan", "\"loud\""})
        setVolume(sent);
    // Leaves time for an unwanted click to arrive before the label is compared with the 50 that
    // startOn stored.
    turnUntil([] { return false; }, 300);
    EXPECT_EQ(toolkit::text(control::volumeLabel), "50");
}

} // namespace
} // namespace streamplayer::testing

namespace streamplayer::testing {
namespace {

// The choice depends on both the activity and the flag, since the flag can stay at 1 while a new
// stream plays. A stalled stream counts as playing, because it is started and merely waiting for
// audio. An empty list means that the command does nothing.
TEST(MediaKeyClicks, EachCommandIsTheClickItStandsFor) {
    using desktop::Command;
    namespace a = audio::activity;
    const int play = control::playButton, pause = control::pauseButton;
    const struct {
        const char* name;
        Command command;
        int activity;
        int pauseFlag;
        std::vector<int> clicks;
    } cases[] = {
        {"play, nothing plays: Play", Command::play, a::stopped, 0, {play}},
        {"play while paused: Pause resumes", Command::play, a::paused, 1, {pause}},
        {"play while playing: nothing", Command::play, a::playing, 0, {}},
        {"pause while playing", Command::pause, a::playing, 0, {pause}},
        {"pause while stalled", Command::pause, a::stalled, 0, {pause}},
        {"pause with the flag left at 1: twice", Command::pause, a::playing, 1, {pause, pause}},
        {"pause, nothing plays: nothing", Command::pause, a::stopped, 0, {}},
        {"stop pauses", Command::stop, a::playing, 0, {pause}},
        {"stop while paused: nothing", Command::stop, a::paused, 1, {}},
        {"toggle while playing", Command::playPause, a::playing, 0, {pause}},
        {"toggle while paused", Command::playPause, a::paused, 1, {pause}},
        {"toggle, nothing plays: Play", Command::playPause, a::stopped, 0, {play}},
        {"next", Command::next, a::playing, 0, {control::nextTrack}},
        {"previous", Command::previous, a::stopped, 0, {control::previousTrack}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clicksFor(c.command, c.activity, c.pauseFlag), c.clicks) << c.name;
}

// The expected parts are those of a title trimmed first and then split at " - ". So "Artist - "
// becomes "Artist -", which no longer contains the joint and is kept whole as the title.
TEST(MediaKeyTitles, ArtistAndTitleWhereTheTitleReadsSo) {
    const struct {
        const char* title;
        TitleParts parts;
    } cases[] = {
        {"Artist - Song", {"Artist", "Song"}},
        {"  Artist  -  Song  ", {"Artist", "Song"}},
        {"A - B - C", {"A", "B - C"}},   // the first joint splits
        {"Song", {"", "Song"}},          // no joint: all title
        {"Jay-Z", {"", "Jay-Z"}},        // a hyphen without blanks is no joint
        {" - Song", {"", "- Song"}},     // no artist before it
        {"Artist - ", {"", "Artist -"}}, // no title after it
        {" - ", {"", "-"}},
        {"", {"", ""}},
        {"     ", {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titleParts(c.title), c.parts) << c.title;
}

// One click is two points, and the sign gives the direction: 0.7 from 50 is 20 / 2 = 10. Halves go
// to the nearest step: 33.3 - 50 = -16.7 gives -8, and 70 - 51 = 19 gives 10. Finite fractions are
// held to 0 to 1, while NaN and infinity give no clicks. An absurd level yields at most 51 clicks
// either way, enough to cross the whole range.
TEST(MediaKeyClicks, VolumeStepsAreTheButtonsStepsAndBounded) {
    const struct {
        double fraction;
        int level;
        int clicks;
    } cases[] = {
        {0.7, 50, 10},          {0.5, 50, 0},           {0.0, 50, -25},        {1.0, 50, 25},
        {0.333, 50, -8},        {0.7, 51, 10},          {1e9, 50, 25},         {-4, 50, -25},
        {0.5, 2000000000, -51}, {0.5, -2000000000, 51}, {std::nan(""), 50, 0}, {HUGE_VAL, 50, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumeClicksFor(c.fraction, c.level), c.clicks)
            << c.fraction << " from " << c.level;
}

} // namespace
} // namespace streamplayer::testing

namespace streamplayer::testing {
namespace {

// "Play" with no entry chosen plays the last station the player played, whatever the menu's
// check item says (it is off here).
TEST_F(MediaKeysTest, PlayWithNothingChosenPlaysTheLastStation) {
    radiotest::StreamServer station;
    station.addStream("/last");
    ::setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
    std::filesystem::create_directories(folder.file("config/radioplayers"));
    writeFile(folder.file("config/radioplayers/streamplayer.conf"),
              "last station = " + station.url("/last") + "\nlast station name = Last one\n");
    // With no vol.pcs the start-up lists the working folder, which has no playable file here, so
    // nothing is selected. That is why startOn is not used: it would select an entry, and Play
    // would take that one.
    start();
    media = startMediaControl();
    ASSERT_TRUE(media->onBus());
    ASSERT_EQ(toolkit::listSelection(control::trackList), -1);
    player("Play");
    // The request count shows which source is playing, and that it was opened exactly once.
    ASSERT_TRUE(turnUntil([&] { return playing() && station.requestCount("/last") == 1; }));
    EXPECT_EQ(toolkit::text(control::captionLabel), "Last one");
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
}

} // namespace
} // namespace streamplayer::testing

namespace streamplayer::testing {
namespace {

// The player has no stop of its own and pauses for Stop; the desktop is told "Stopped" until it
// plays again, and a pause after that is a pause.
TEST_F(MediaKeysTest, StopIsStoppedUntilThePlayerPlaysAgain) {
    startOn({"a.wav"});
    player("Play");
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
    player("Stop");
    // The activity is paused while the desktop reads "Stopped", so the status cannot come from the
    // activity alone; the Stop command has to be remembered.
    ASSERT_TRUE(turnUntil([] { return activity() == audio::activity::paused; }));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Stopped"));
    player("Stop"); // stopped already: still stopped
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Stopped"));
    player("Play");
    ASSERT_TRUE(turnUntil([] { return playing(); }));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
    // Playing in between must have cleared that memory, or this pause would be reported as
    // "Stopped" too.
    player("Pause");
    ASSERT_TRUE(turnUntil([] { return activity() == audio::activity::paused; }));
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Paused"));
}

TEST_F(MediaKeysTest, NextAndPreviousAreOfferedOnlyWhereTheListHasAnEntry) {
    startOn({"a.wav", "b.wav", "c.wav"});
    const auto offered = [this](const char* name) {
        return property(name).find("true") != std::string::npos;
    };
    const struct {
        int selected;
        bool next, previous;
    } cases[] = {{0, true, false}, {1, true, true}, {2, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        // Waits for the Next sent at the end of the previous round, which is what leads from one
        // case to the following one.
        ASSERT_TRUE(
            turnUntil([&] { return toolkit::listSelection(control::trackList) == c.selected; }));
        EXPECT_EQ(offered("CanGoNext"), c.next);
        EXPECT_EQ(offered("CanGoPrevious"), c.previous);
        player("Next");
    }
    // At the end, Next changes nothing.
    turnUntil([] { return false; }, 300);
    // The last round sent Next from the final entry; the selection neither wraps to 0 nor
    // disappears.
    EXPECT_EQ(toolkit::listSelection(control::trackList), 2);
}

TEST_F(MediaKeysTest, OpenUriPlaysANetworkAddressAsTheEntryWouldAndNeverAFile) {
    radiotest::StreamServer server;
    server.addStream("/live");
    server.addResponse("/list.m3u", "audio/x-mpegurl", server.url("/live") + "\n");
    startOn({"a.wav"});
    // The inner quotes mark the address as a string in gdbus notation, and the outer ones keep it
    // together as one argument.
    const auto open = [this](const std::string& uri) {
        return player("OpenUri \"'" + uri + "'\"");
    };
    // Two of these name a.wav, which exists and is in the list, so they are refused for the kind
    // of address and not for a missing file.
    for (const std::string& refused :
         {std::string("file:///etc/passwd"), "file://" + music + "a.wav", music + "a.wav",
          std::string("mms://127.0.0.1/live")}) {
        open(refused);
        turnUntil([] { return false; }, 200);
        EXPECT_EQ(activity(), audio::activity::stopped) << refused;
    }
    EXPECT_EQ(server.connectionCount(), 0);
    open(server.url("/list.m3u"));
    ASSERT_TRUE(turnUntil([] { return playing(); }, 10000));
    // The entry keeps the address that was sent, although the playlist behind it led on to the
    // stream at /live.
    EXPECT_EQ(toolkit::text(control::addressEntry), server.url("/list.m3u"));
    EXPECT_EQ(toolkit::text(control::captionLabel), "Bluemars"); // as "Load FM" shows it
    EXPECT_EQ(server.requestCount("/live"), 1);
    EXPECT_TRUE(propertyComesToHold("PlaybackStatus", "Playing"));
}

} // namespace
} // namespace streamplayer::testing
