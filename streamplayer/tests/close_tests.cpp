// Closing windows: every close writes the settings file; the player's close ends the loop.
#include "player_fixture.h"

#include "support/test_media.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace streamplayer {
namespace {

using testing::cp;
using testing::PlayerTest;

class CloseTest : public PlayerTest {
  protected:
    // Close requests are handled by the next turn; false when that turn ended the loop.
    bool close(int window) {
        toolkit::requestClose(window);
        return runTurn(10);
    }
};

TEST_F(CloseTest, ClosingThePlayerWritesThreeLinesAndEndsTheLoop) {
    start();
    EXPECT_TRUE(toolkit::isWindowOpen(window::player)); // a close request alone closes nothing
    EXPECT_FALSE(close(window::player));
    EXPECT_FALSE(toolkit::isWindowOpen(window::player));
    EXPECT_EQ(testing::readFile("vol.pcs"), cp("Громкость = 50\r\nПуть = \r\nПозиция = -1\r\n"));
}

TEST_F(CloseTest, CloseKeepsTheVolumeLabelsTextAndOtherLines) {
    startWithSettings("; mine\r\nГромкость = 51\r\n[other]\r\nx=1\r\n");
    click(control::volumeDown);
    EXPECT_FALSE(close(window::player));
    EXPECT_EQ(testing::readFile("vol.pcs"),
              cp("; mine\r\nГромкость = 49\r\nПуть = Нет\r\nПозиция = -1\r\n[other]\r\nx = 1\r\n"));
}

TEST_F(CloseTest, AboutAndCatalogueClosesWriteTheFileAndThePlayerGoesOn) {
    start();
    for (const auto& [link, window] : {std::pair{control::aboutLink, window::about},
                                       std::pair{control::catalogueLink, window::catalogue}}) {
        SCOPED_TRACE(window);
        std::filesystem::remove("vol.pcs");
        click(link);
        ASSERT_TRUE(toolkit::isWindowOpen(window));
        click(control::volumeUp);
        EXPECT_TRUE(close(window));
        EXPECT_FALSE(toolkit::isWindowOpen(window));
        EXPECT_TRUE(toolkit::isWindowOpen(window::player));
        EXPECT_EQ(testing::readFile("vol.pcs"),
                  cp("Громкость = " + toolkit::text(control::volumeLabel) +
                     "\r\nПуть = \r\nПозиция = -1\r\n"));
    }
}

// A settings name holding no settings file (a FIFO nobody writes, a sparse file far over the
// size of any settings file): the window comes up with the values of a first run and
// answers, and the close leaves what is there untouched.
TEST_F(CloseTest, SettingsNameThatIsNoFileKeepsThePlayerAnswering) {
    namespace fs = std::filesystem;
    const std::string pairs = cp("Громкость = 70\r\n");
    const struct {
        const char* name;
        void (*make)(const std::string& pairs);
    } cases[] = {
        {"FIFO", [](const std::string&) { ASSERT_EQ(::mkfifo("vol.pcs", 0644), 0); }},
        {"100 MB sparse file",
         [](const std::string& p) {
             testing::writeFile("vol.pcs", p);
             ASSERT_EQ(::truncate("vol.pcs", 100 << 20), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("vol.pcs");
        c.make(pairs);
        const auto type = fs::symlink_status("vol.pcs").type();
        const auto size = type == fs::file_type::regular ? fs::file_size("vol.pcs") : 0;
        {
            testing::FifoWatchdog watchdog("vol.pcs");
            start();
            EXPECT_TRUE(toolkit::isWindowVisible(window::player));
            EXPECT_EQ(toolkit::text(control::volumeLabel), "50");
            click(control::volumeUp);
            EXPECT_EQ(toolkit::text(control::volumeLabel), "52");
            EXPECT_FALSE(close(window::player));
            EXPECT_FALSE(watchdog.hadToRelease()) << "the player waited on the FIFO";
        }
        EXPECT_EQ(fs::symlink_status("vol.pcs").type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size("vol.pcs"), size);
            std::ifstream in("vol.pcs", std::ios::binary);
            std::string head(pairs.size(), '\0');
            in.read(head.data(), std::streamsize(head.size()));
            EXPECT_EQ(head, pairs);
        }
    }
}

TEST_F(CloseTest, RestartFindsVolumeFileAndPosition) {
    const std::string music = folder.file("music") + "/";
    std::filesystem::create_directory(music);
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        testing::writeWav(music + name, 5);
    start();
    toolkit::replaceFileDialog(
        [&](const std::string&, const std::string&) { return music + "b.wav"; });
    click(control::openMp3);
    const int chosen = toolkit::listSelection(control::trackList);
    ASSERT_NE(chosen, -1);
    const int position = (chosen + 1) % 3;
    toolkit::clickListEntry(control::trackList, position);
    for (int i = 0; i < 3; ++i)
        runTurn(10);
    ASSERT_EQ(toolkit::listSelection(control::trackList), position);
    for (int i = 0; i < 7; ++i)
        click(control::volumeDown);
    EXPECT_FALSE(close(window::player));
    EXPECT_EQ(testing::readFile("vol.pcs"),
              cp("Громкость = 36\r\nПуть = " + music +
                 "b.wav\r\nПозиция = " + std::to_string(position) + "\r\n"));

    audio::freeStream(state().currentStream);
    start();
    EXPECT_EQ(toolkit::text(control::volumeLabel), "36");
    EXPECT_FLOAT_EQ(audio::volume(), 0.36f);
    EXPECT_EQ(state().chosenFile, music + "b.wav");
    EXPECT_EQ(toolkit::listSelection(control::trackList), position);
    EXPECT_EQ(toolkit::listCount(control::trackList), 3);
}

// The stored path reads back to the very file: in cp1251 where cp1251 spells it (the bytes of
// old), else as UTF-8, which an old reader would not have written.
TEST_F(CloseTest, AStoredPathOfAnyScriptFindsItsFileAtTheNextStart) {
    const struct {
        const char* folder;
        const char* file;
        int position;
        bool utf8;
    } cases[] = {{"Музыка", "a.wav", 0, false},
                 {"Música ☃", "日本.wav", 2, true},
                 {"日本の歌", "café.wav", 1, true},
                 {"Ελληνικά", "a.wav", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string music = folder.file(c.folder) + "/";
        std::filesystem::create_directory(music);
        for (const char* name : {"a.wav", "café.wav", "日本.wav"})
            testing::writeWav(music + name, 5);
        std::remove("vol.pcs");
        start();
        toolkit::replaceFileDialog(
            [&](const std::string&, const std::string&) { return music + c.file; });
        click(control::openMp3);
        ASSERT_EQ(toolkit::listSelectedText(control::trackList), c.file);
        EXPECT_FALSE(close(window::player));
        const std::string path = music + c.file;
        const std::string storedPath = c.utf8 ? path : cp(path);
        EXPECT_EQ(testing::readFile("vol.pcs"), cp("Громкость = 50\r\nПуть = ") + storedPath +
                                                    cp("\r\nПозиция = ") +
                                                    std::to_string(c.position) + "\r\n");

        audio::freeStream(state().currentStream);
        start();
        EXPECT_EQ(state().chosenFile, path);
        EXPECT_EQ(toolkit::text(control::folderLabel), music);
        EXPECT_EQ(toolkit::listCount(control::trackList), 3);
        EXPECT_EQ(toolkit::listSelectedText(control::trackList), c.file);
        audio::freeStream(state().currentStream);
    }
}

} // namespace
} // namespace streamplayer
