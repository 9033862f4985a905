// The folder scan of the start-up: which names are listed, and which entry is selected.
#include "player_fixture.h"
#include "track_list.h"

#include "text/native_files.h"

#include <algorithm>
#include <filesystem>

namespace streamplayer {
namespace {

using testing::cp;
using testing::PlayerTest;

class PlaylistTest : public PlayerTest {
  protected:
    // A folder "music" in the working folder with these files; returns its path with "/".
    std::string makeFolder(const std::vector<std::string>& files,
                           const std::vector<std::string>& subFolders = {}) {
        const std::string music = folder.file("music");
        std::filesystem::create_directory(music);
        for (const auto& f : files)
            testing::writeFile(music + "/" + f, "");
        for (const auto& d : subFolders)
            std::filesystem::create_directory(music + "/" + d);
        return music + "/";
    }
    void startWith(const std::string& chosenFile, int position) {
        startWithSettings("Путь = " + chosenFile + "\r\nПозиция = " + std::to_string(position) +
                          "\r\n");
    }
};

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(PlaylistTest, ListsExactlyThePlayableNames) {
    const std::string music =
        makeFolder({"Song.MP3", "Intro.Wav", "Tune.MID", "Clip.mpeg", "Demo.mp3.bak", "mp3",
                    "Blank.mp3 ", ".mp3", ".hidden.wav", "notes.txt"},
                   {"Live.mp3", "Other"});
    startWith(music + "Song.MP3", 0);
    EXPECT_EQ(sorted(trackListEntries()),
              sorted({"Song.MP3", "Intro.Wav", "Tune.MID", ".mp3", ".hidden.wav", "Live.mp3"}));
    EXPECT_EQ(state().trackCount, 6);
    EXPECT_EQ(toolkit::text(control::folderLabel), music);
}

TEST_F(PlaylistTest, KeepsTheFileSystemOrder) {
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("t" + std::to_string(i * 7 % 20) + ".mp3");
    const std::string music = makeFolder(names);
    std::vector<std::string> delivered;
    text::listFolder(music, [&](const std::string& name) {
        if (isPlayableName(name)) delivered.push_back(name);
    });
    startWith(music + "x", 0);
    EXPECT_EQ(trackListEntries(), delivered);
}

TEST_F(PlaylistTest, SelectsTrackIndexWhenTheListHoldsIt) {
    const std::string music = makeFolder({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"});
    const struct {
        int position;
        int selection;
    } cases[] = {{2, 2}, {0, 0}, {4, 4}, {5, -1}, {7, -1}, {-1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        startWith(music + "a.mp3", c.position);
        EXPECT_EQ(toolkit::listSelection(control::trackList), c.selection);
        EXPECT_EQ(state().trackIndex, c.position);
        EXPECT_EQ(state().trackCount, 5);
        EXPECT_EQ(state().currentStream, 0u); // selecting starts nothing
    }
}

TEST_F(PlaylistTest, NoPathListsTheWorkingFolder) {
    testing::writeFile(folder.file("here.mp3"), "");
    for (const char* settings : {"", "Путь = \r\n", "Путь = Нет\r\n"}) {
        SCOPED_TRACE(settings);
        if (*settings) testing::writeFile("vol.pcs", cp(settings));
        start();
        EXPECT_EQ(trackListEntries(), std::vector<std::string>{"here.mp3"});
        EXPECT_EQ(toolkit::text(control::folderLabel), "");
        EXPECT_EQ(toolkit::listSelection(control::trackList), 0);
    }
}

TEST_F(PlaylistTest, MissingFolderGivesAnEmptyList) {
    startWith("/no/such/folder/a.mp3", 0);
    EXPECT_EQ(toolkit::listCount(control::trackList), 0);
    EXPECT_EQ(state().trackCount, 0);
    EXPECT_EQ(toolkit::listSelection(control::trackList), -1);
    EXPECT_EQ(toolkit::text(control::folderLabel), "/no/such/folder/");
}

TEST_F(PlaylistTest, FolderWithoutPlayableFiles) {
    const std::string music = makeFolder({"a.txt", "b.ogg"});
    startWith(music + "a.txt", 0);
    EXPECT_EQ(toolkit::listCount(control::trackList), 0);
    EXPECT_EQ(state().trackCount, 0);
    EXPECT_EQ(toolkit::listSelection(control::trackList), -1);
}

TEST_F(PlaylistTest, CyrillicNamesAsProgramText) {
    const std::string music = folder.file("Музыка");
    std::filesystem::create_directory(music);
    testing::writeFile(music + "/Песня.mp3", "");
    startWith("", 0);
    state().chosenFile = text::fromNativePath(music + "/Песня.mp3");
    scanPlaylistFolder();
    EXPECT_EQ(trackListEntries(), std::vector<std::string>{cp("Песня.mp3")});
    EXPECT_EQ(toolkit::text(control::folderLabel), text::fromNativePath(music + "/"));
}

} // namespace
} // namespace streamplayer
