// The commands of the player window, clicked as a user would, with real files and audio.
#include "player_fixture.h"

#include "support/test_media.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <utility>

namespace streamplayer {
namespace {

using testing::cp;
using testing::PlayerTest;

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

constexpr int keyEnd = 0x01000011; // Qt::Key_End; a printable key's code is its character

class CommandTest : public PlayerTest {
  protected:
    // A folder "music" with these files (".wav": playable, of `seconds`; others: junk), chosen
    // in the settings file; the player started on it with nothing selected.
    std::string startOnFolder(const std::vector<std::string>& files, double seconds = 0.15) {
        music = folder.file("music") + "/";
        std::filesystem::create_directory(music);
        for (const auto& f : files) {
            if (f.ends_with(".wav"))
                testing::writeWav(music + f, seconds);
            else
                testing::writeFile(music + f, "not audio at all");
        }
        startWithSettings("Путь = " + music + files.front() + "\r\nПозиция = -1\r\n");
        return music;
    }
    int selection() { return toolkit::listSelection(control::trackList); }
    std::string selectedText() { return toolkit::listSelectedText(control::trackList); }
    int indexOf(const std::string& entry) {
        const auto entries = trackListEntries();
        return int(std::find(entries.begin(), entries.end(), entry) - entries.begin());
    }
    std::string music;
};

TEST_F(CommandTest, VolumeStepsStopAtTheEnds) {
    const struct {
        const char* name;
        int stored;
        int control;
        int presses;
        const char* label;
        int level;
    } cases[] = {
        {"down from 50 to 0", 50, control::volumeDown, 25, "0", 0},
        {"down stops at 0", 50, control::volumeDown, 30, "0", 0},
        {"up from 98 stops at 100", 98, control::volumeUp, 3, "100", 100},
        {"odd down stops at -1", 51, control::volumeDown, 30, "-1", -1},
        {"odd up stops at 101", 51, control::volumeUp, 30, "101", 101},
        {"above range only goes down", 150, control::volumeUp, 2, "150", 150},
        {"below range only goes up", -4, control::volumeDown, 2, "-4", -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithSettings("Громкость = " + std::to_string(c.stored) + "\r\n");
        for (int i = 0; i < c.presses; ++i)
            click(c.control);
        EXPECT_EQ(toolkit::text(control::volumeLabel), c.label);
        EXPECT_EQ(state().volumeLevel, c.level);
        EXPECT_FLOAT_EQ(audio::volume(), float(c.level / 100.0));
    }
}

TEST_F(CommandTest, EachVolumePressShowsTheNewValue) {
    start();
    click(control::volumeUp);
    EXPECT_EQ(toolkit::text(control::volumeLabel), "52");
    EXPECT_FLOAT_EQ(audio::volume(), 0.52f);
    click(control::volumeDown);
    click(control::volumeDown);
    EXPECT_EQ(toolkit::text(control::volumeLabel), "48");
    EXPECT_FLOAT_EQ(audio::volume(), 0.48f);
}

// Space, + and - and the wheel over the player window are the clicks on "Pause", "Vol +" and
// "Vol -"; in the address entry the keys type.
TEST_F(CommandTest, SpacePlusMinusAndTheWheelAreThePlayersButtons) {
    testing::writeWav(folder.file("a.wav"), 5);
    startWithSettings("Громкость = 50\r\nПуть = " + folder.file("a.wav") + "\r\nПозиция = 0\r\n");
    toolkit::listSelect(control::trackList, 0);
    click(control::playButton);
    ASSERT_TRUE(playing());
    const auto key = [](int qtKey) {
        toolkit::pressWindowKey(window::player, qtKey);
        runTurn(0);
    };
    const auto wheel = [](int over, int notches) {
        toolkit::turnWheel(window::player, over, notches);
        runTurn(0);
    };
    const auto volume = [] { return toolkit::text(control::volumeLabel); };

    key(' ');
    EXPECT_EQ(activity(), audio::activity::paused);
    EXPECT_EQ(state().pauseFlag, 1);
    key(' ');
    EXPECT_TRUE(playing());
    EXPECT_EQ(state().pauseFlag, 0);

    key('+');
    EXPECT_EQ(volume(), "52");
    key('-');
    key('-');
    EXPECT_EQ(volume(), "48");
    EXPECT_FLOAT_EQ(audio::volume(), 0.48f);
    wheel(-1, 3);
    EXPECT_EQ(volume(), "54");
    wheel(control::titleLabel, -1);
    EXPECT_EQ(volume(), "52");
    wheel(-1, 1000); // stops at the top as the button does
    EXPECT_EQ(volume(), "100");
    EXPECT_EQ(state().volumeLevel, 100);
    wheel(-1, -1000);
    EXPECT_EQ(volume(), "0");

    // Typing an address: the keys go into the entry and nothing else happens.
    toolkit::setText(control::addressEntry, "http://a");
    toolkit::pressKey(control::addressEntry, keyEnd);
    for (const int typed : {int(' '), int('+'), int('-')}) {
        toolkit::pressKey(control::addressEntry, typed);
        runTurn(0);
    }
    EXPECT_EQ(toolkit::text(control::addressEntry), "http://a +-");
    EXPECT_EQ(volume(), "0");
    EXPECT_TRUE(playing());

    // Over the track list the wheel scrolls it; other windows keep their keys.
    wheel(control::trackList, 2);
    EXPECT_EQ(volume(), "0");
    click(control::catalogueLink);
    toolkit::pressWindowKey(window::catalogue, ' ');
    toolkit::turnWheel(window::catalogue, -1, 1);
    runTurn(0);
    runTurn(0);
    EXPECT_TRUE(playing());
    EXPECT_EQ(volume(), "0");
}

// The window keeps its place, except that the taller one moves up just as far as its foot
// needs to stay on the screen.
TEST_F(CommandTest, ShowHidePlaylist) {
    start();
    const auto first = toolkit::windowFrame(window::player);
    const auto area = toolkit::workArea(window::player);
    const int frameHeight = first.height - 230;
    const int tallTop =
        std::max(area.y, std::min(first.y, area.y + area.height - 600 - frameHeight));
    for (int height : {600, 230, 600, 230}) {
        click(control::showHideTrackList);
        EXPECT_EQ(toolkit::clientHeight(window::player), height);
        EXPECT_EQ(toolkit::clientWidth(window::player), 410);
        const auto frame = toolkit::windowFrame(window::player);
        EXPECT_EQ(frame.x, first.x);
        EXPECT_EQ(frame.y, tallTop);
        EXPECT_LE(frame.y + frame.height, area.y + area.height);
    }
}

TEST_F(CommandTest, ColourSwitchesChangeOnlyTheirOwnColour) {
    start();
    const auto red = toolkit::rgb(228, 17, 1), green = toolkit::rgb(53, 246, 12),
               blue = toolkit::rgb(1, 72, 187);
    const struct {
        int control;
        toolkit::Colour level, spectrum;
    } steps[] = {
        {control::levelColourSwitch, red, blue},    {control::spectrumColourSwitch, red, green},
        {control::levelColourSwitch, green, green}, {control::levelColourSwitch, red, green},
        {control::spectrumColourSwitch, red, blue}, {control::spectrumColourSwitch, red, green},
    };
    for (const auto& s : steps) {
        click(s.control);
        EXPECT_EQ(state().levelColour, s.level);
        EXPECT_EQ(state().spectrumColour, s.spectrum);
    }
}

TEST_F(CommandTest, PlayAndAListClickStartTheSelectedEntry) {
    startOnFolder({"a.wav", "b.wav", "c.wav"}, 5);
    toolkit::clickListEntry(control::trackList, 1);
    for (int i = 0; i < 3; ++i) // the press and the release may each raise an event
        runTurn(10);
    EXPECT_EQ(selection(), 1);
    EXPECT_TRUE(playing());
    EXPECT_EQ(toolkit::text(control::titleLabel), selectedText());
    EXPECT_EQ(toolkit::text(control::totalLabel), "0:5 minute");
    EXPECT_EQ(toolkit::text(control::folderLine), music);
    EXPECT_TRUE(toolkit::isChecked(control::autoAdvanceBox));
    const auto first = state().currentStream.load();
    click(control::playButton);
    EXPECT_NE(state().currentStream, first);
    EXPECT_EQ(audio::activityOf(first), audio::activity::stopped); // freed
    EXPECT_TRUE(playing());
}

TEST_F(CommandTest, PreviousAndNextAtBothEnds) {
    startOnFolder({"a.wav", "b.wav", "c.wav"}, 5);
    const struct {
        const char* name;
        int selectedBefore; // -1: nothing
        int control;
        int selectedAfter;
        bool starts;
        int trackIndex;
    } cases[] = {
        {"next with nothing selected", -1, control::nextTrack, 0, true, 0},
        {"next", 0, control::nextTrack, 1, true, 1},
        {"next on the last", 2, control::nextTrack, 2, false, 3},
        {"previous", 2, control::previousTrack, 1, true, 1},
        {"previous on the first", 0, control::previousTrack, 0, false, -1},
        {"previous with nothing selected", -1, control::previousTrack, -1, false, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toolkit::listSelect(control::trackList, c.selectedBefore);
        const auto before = state().currentStream.load();
        click(c.control);
        EXPECT_EQ(selection(), c.selectedAfter);
        EXPECT_EQ(state().trackIndex, c.trackIndex);
        if (c.starts) {
            EXPECT_NE(state().currentStream, before);
            EXPECT_TRUE(playing());
        } else {
            EXPECT_EQ(state().currentStream, before);
        }
    }
}

TEST_F(CommandTest, PauseAndResume) {
    startOnFolder({"a.wav"}, 5);
    toolkit::listSelect(control::trackList, 0);
    click(control::playButton);
    ASSERT_TRUE(playing());
    click(control::pauseButton);
    EXPECT_EQ(activity(), audio::activity::paused);
    const auto position = audio::positionBytes(state().currentStream);
    click(control::pauseButton);
    EXPECT_TRUE(playing());
    EXPECT_GE(audio::positionBytes(state().currentStream), position); // resumed, not restarted
}

TEST_F(CommandTest, PausedStreamIsNeverAdvanced) {
    startOnFolder({"a.wav", "b.wav"}, 0.3);
    toolkit::listSelect(control::trackList, 0);
    click(control::playButton);
    click(control::pauseButton);
    const auto stream = state().currentStream.load();
    for (int i = 0; i < 60; ++i)
        runTurn(10);
    EXPECT_EQ(state().currentStream, stream);
    EXPECT_EQ(selection(), 0);
    EXPECT_EQ(activity(), audio::activity::paused);
}

TEST_F(CommandTest, AutoAdvancePassesUnplayableEntriesOnePerTurn) {
    startOnFolder({"good1.wav", "bad1.mp3", "bad2.mid", "good2.wav", "bad3.wav.mp3"});
    const auto entries = trackListEntries();
    const int count = int(entries.size());
    ASSERT_EQ(count, 5);
    // Nothing selected: the first turn with the box armed and no stream starts entry 0.
    click(control::playButton);
    EXPECT_EQ(state().currentStream, 0u);
    EXPECT_TRUE(toolkit::isChecked(control::autoAdvanceBox));
    runTurn(0);
    EXPECT_EQ(selection(), 0);

    // How many turns began with each entry selected.
    std::vector<int> turnsOn(count, 0);
    for (int turn = 0; turn < 2000 && state().trackIndex < count; ++turn) {
        ++turnsOn[selection()];
        runTurn(10);
    }
    ASSERT_EQ(state().trackIndex, count) << "the list did not play through";
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(entries[i]);
        // An entry that cannot be opened is left at the very next turn.
        if (!entries[i].starts_with("good"))
            EXPECT_EQ(turnsOn[i], 1);
        else
            EXPECT_GT(turnsOn[i], 1);
    }
    // After the last entry nothing starts, turn after turn.
    const auto last = state().currentStream.load();
    for (int i = 0; i < 10; ++i)
        runTurn(10);
    EXPECT_EQ(selection(), count - 1);
    EXPECT_EQ(state().trackIndex, count);
    EXPECT_EQ(state().currentStream, last);
}

TEST_F(CommandTest, UnplayableEntryShowsZeroLength) {
    startOnFolder({"bad.mp3"});
    toolkit::listSelect(control::trackList, 0);
    toolkit::setText(control::titleLabel, "before");
    click(control::playButton);
    EXPECT_EQ(state().currentStream, 0u);
    EXPECT_EQ(toolkit::text(control::totalLabel), "0:0 minute");
    EXPECT_EQ(toolkit::text(control::titleLabel), "before");
    EXPECT_EQ(toolkit::text(control::folderLine), music);
    EXPECT_TRUE(toolkit::isChecked(control::autoAdvanceBox));
}

TEST_F(CommandTest, OpenMp3FindsTheChosenFileInTheList) {
    startOnFolder({"a.wav", "b.wav", "c.wav"}, 5);
    std::string askedTitle = "unset", askedFilter;
    toolkit::replaceFileDialog([&](const std::string& title, const std::string& filter) {
        askedTitle = title;
        askedFilter = filter;
        return music + "b.wav";
    });
    click(control::openMp3);
    EXPECT_EQ(askedTitle, "");
    EXPECT_EQ(askedFilter, "*.*|*.*");
    EXPECT_EQ(state().chosenFile, music + "b.wav");
    EXPECT_EQ(selectedText(), "b.wav");
    EXPECT_TRUE(playing());
    EXPECT_EQ(toolkit::text(control::titleLabel), "b.wav");
    EXPECT_EQ(toolkit::text(control::folderLine), music);
}

TEST_F(CommandTest, OpenMp3PlaysAFileThatIsNotListed) {
    startOnFolder({"a.wav"}, 5);
    const std::string other = music + "clip.wave";
    testing::writeWav(other, 5);
    toolkit::replaceFileDialog([&](const std::string&, const std::string&) { return other; });
    click(control::openMp3);
    EXPECT_EQ(selection(), -1);
    EXPECT_TRUE(playing());
    EXPECT_EQ(toolkit::text(control::totalLabel), "0:5 minute");
    EXPECT_EQ(toolkit::text(control::titleLabel), "");
}

TEST_F(CommandTest, OpenMp3CancelledChangesNothing) {
    startOnFolder({"a.wav", "b.wav"}, 5);
    testing::writeWav(folder.file("here.wav"), 5);
    toolkit::listSelect(control::trackList, 1);
    click(control::playButton);
    ASSERT_TRUE(playing());
    const auto stream = state().currentStream.load();
    const std::string chosen = state().chosenFile;
    toolkit::replaceFileDialog([](const std::string&, const std::string&) { return ""; });
    click(control::openMp3);
    EXPECT_EQ(state().chosenFile, chosen);
    EXPECT_EQ(trackListEntries(), (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(toolkit::text(control::folderLabel), music);
    EXPECT_EQ(state().currentStream, stream);
    EXPECT_TRUE(playing());
    EXPECT_EQ(selection(), 1);
    // The close after it stores the folder and the entry as they were.
    toolkit::requestClose(window::player);
    EXPECT_FALSE(runTurn(10));
    const std::string stored = testing::readFile("vol.pcs");
    EXPECT_NE(stored.find(cp("Путь = ") + chosen + "\r\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find(cp("Позиция = 1\r\n")), std::string::npos) << stored;
}

TEST_F(CommandTest, OpenMp3SearchesTheFirst1001Entries) {
    std::vector<std::string> names;
    for (int i = 0; i < 1003; ++i)
        names.push_back("n" + std::to_string(i) + ".mid");
    startOnFolder(names);
    const auto entries = trackListEntries();
    ASSERT_EQ(entries.size(), 1003u);
    // Entries after index 1000 are never found: the search ends on entry 1000, the last it
    // selected.
    const struct {
        int chosen, selected;
    } cases[] = {{999, 999}, {1000, 1000}, {1001, 1000}, {1002, 1000}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        toolkit::replaceFileDialog(
            [&](const std::string&, const std::string&) { return music + entries[c.chosen]; });
        click(control::openMp3);
        EXPECT_EQ(selection(), c.selected);
    }
}

// Names of every script are shown as they are, and a byte that is no UTF-8 as "?"; each entry
// plays its own file, told apart here by its length.
class ForeignNamesTest : public CommandTest {
  protected:
    void SetUp() override {
        music = folder.file("music") + "/";
        std::filesystem::create_directory(music);
        for (const auto& [name, seconds] : files)
            testing::writeWav(music + name, seconds);
        startWithSettings("Путь = " + music + "x.wav\r\nПозиция = -1\r\n");
    }
    std::string totalOf(int seconds) { return "0:" + std::to_string(seconds) + " minute"; }
    // Native names: Latin, CJK, a real "?" and bytes that are not UTF-8 at all.
    const std::vector<std::pair<std::string, int>> files = {
        {"café.wav", 3}, {"日本.wav", 4}, {"caf?.wav", 5}, {"\xFF.wav", 6}};
};

TEST_F(ForeignNamesTest, EachEntryPlaysItsOwnFile) {
    EXPECT_EQ(sorted(trackListEntries()), sorted({"café.wav", "日本.wav", "caf?.wav", "?.wav"}));
    std::multiset<std::string> played;
    for (int i = 0; i < 4; ++i) {
        toolkit::listSelect(control::trackList, i);
        click(control::playButton);
        EXPECT_TRUE(playing()) << i;
        EXPECT_EQ(toolkit::text(control::titleLabel), selectedText());
        played.insert(toolkit::text(control::totalLabel));
    }
    std::multiset<std::string> expected;
    for (const auto& f : files)
        expected.insert(totalOf(f.second));
    EXPECT_EQ(played, expected);
}

TEST_F(ForeignNamesTest, OpenMp3PlaysTheEntryOfTheChosenName) {
    const struct {
        const char* chosen; // as the dialog gives it
        const char* entry;
        int seconds;
    } cases[] = {
        {"日本.wav", "日本.wav", 4},
        {"café.wav", "café.wav", 3},
        {"?.wav", "?.wav", 6},       // no file of that name: the entry that shows it is its file
        {"caf?.wav", "caf?.wav", 5}, // a file of exactly that name is the one chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        toolkit::replaceFileDialog(
            [&](const std::string&, const std::string&) { return music + c.chosen; });
        click(control::openMp3);
        EXPECT_EQ(selectedText(), c.entry);
        EXPECT_TRUE(playing());
        EXPECT_EQ(toolkit::text(control::totalLabel), totalOf(c.seconds));
    }
}

TEST_F(ForeignNamesTest, AScanOfAnotherFolderReplacesTheNames) {
    const std::string other = folder.file("other") + "/";
    std::filesystem::create_directory(other);
    testing::writeWav(other + "日本.wav", 7);
    toolkit::replaceFileDialog(
        [&](const std::string&, const std::string&) { return other + "日本.wav"; });
    click(control::openMp3);
    ASSERT_EQ(trackListEntries(), std::vector<std::string>{"日本.wav"});
    EXPECT_EQ(toolkit::text(control::totalLabel), totalOf(7));
    toolkit::listSelect(control::trackList, 0);
    click(control::playButton);
    EXPECT_TRUE(playing());
    EXPECT_EQ(toolkit::text(control::totalLabel), totalOf(7));
}

TEST_F(CommandTest, TaggedFileShowsItsTitle) {
    music = folder.file("music") + "/";
    std::filesystem::create_directory(music);
    testing::writeFile(music + "tagged.mp3",
                       radiotest::sineMp3(2.0) + radiotest::id3v1Block("Title", "Artist", "2001"));
    startWithSettings("Путь = " + music + "tagged.mp3\r\nПозиция = 0\r\n");
    toolkit::setText(control::captionLabel, "Kiss FM");
    click(control::playButton);
    EXPECT_TRUE(playing());
    EXPECT_EQ(toolkit::text(control::titleLabel), "Artist   Title   2001");
    EXPECT_EQ(toolkit::text(control::captionLabel), "");
    const auto title = toolkit::controlRect(control::titleLabel);
    const auto caption = toolkit::controlRect(control::captionLabel);
    EXPECT_EQ((std::array{title.x, title.y, title.width, title.height}),
              (std::array{40, 8, 340, 15}));
    EXPECT_EQ((std::array{caption.x, caption.y, caption.width, caption.height}),
              (std::array{10, 8, 30, 15}));
    EXPECT_EQ(toolkit::text(control::totalLabel), "0:2 minute");
}

TEST_F(CommandTest, FileLongerThan2GigabytesOfAudio) {
    // 3 h 30 min of 16-bit stereo at 44.1 kHz: more than 2^31 bytes, held in a sparse file.
    constexpr std::uint64_t dataBytes = 3ull * 3600 * 176400 + 30ull * 60 * 176400;
    music = folder.file("music") + "/";
    std::filesystem::create_directory(music);
    const std::string path = music + "long.wav";
    testing::writeWav(path, 0);
    std::string header = testing::readFile(path);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char(v >> (8 * i) & 0xFF);
    };
    put32(4, std::uint32_t(36 + dataBytes));
    put32(40, std::uint32_t(dataBytes));
    testing::writeFile(path, header);
    std::filesystem::resize_file(path, header.size() + dataBytes);
    startWithSettings("Путь = " + path + "\r\nПозиция = 0\r\n");
    click(control::playButton);
    ASSERT_NE(state().currentStream, 0u);
    EXPECT_EQ(toolkit::text(control::totalLabel), "30:0 minute");
}

} // namespace
} // namespace streamplayer
