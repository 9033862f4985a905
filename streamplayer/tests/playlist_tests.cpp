// The folder scan of the start-up: which names are listed, and which entry is selected.
#include "player_fixture.h"
#include "track_list.h"
#include "track_order.h"

#include "text/cp1251.h"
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

// Made in an order of their own, listed as a file manager lists them; the stored position then
// names the same file whatever order the folder gives them in.
TEST_F(PlaylistTest, ListsByNameAsAFileManagerDoes) {
    const std::vector<std::string> made = {"05.mp3", "10.mp3", "02.mp3", "b.mp3", "1.mp3",
                                           "A.mp3",  "9.mp3",  "a.mp3",  "01.mp3"};
    const std::string music = makeFolder(made);
    startWith(music + "x", 3);
    const std::vector<std::string> shown = {"1.mp3",  "01.mp3", "02.mp3", "05.mp3", "9.mp3",
                                            "10.mp3", "A.mp3",  "a.mp3",  "b.mp3"};
    EXPECT_EQ(trackListEntries(), shown);
    EXPECT_EQ(toolkit::listSelectedText(control::trackList), "05.mp3");
    // Files come and go; each entry still plays its own file.
    std::filesystem::remove(music + "10.mp3");
    testing::writeFile(music + "03.mp3", "");
    scanPlaylistFolder();
    EXPECT_EQ(trackListEntries(),
              (std::vector<std::string>{"1.mp3", "01.mp3", "02.mp3", "03.mp3", "05.mp3", "9.mp3",
                                        "A.mp3", "a.mp3", "b.mp3"}));
    for (int i = 0; i < state().trackCount; ++i)
        EXPECT_EQ(entryNativePath(i), music + trackListEntries()[i]);
}

TEST(TrackOrder, NamesInTheOrderAFileManagerShows) {
    // Each row: the names in the order they must be listed.
    const std::vector<std::vector<std::string>> rows = {
        {"2.mp3", "10.mp3", "100.mp3"},
        {"track2.mp3", "Track10.mp3", "track11.mp3"},
        {"a.mp3", "B.mp3", "c.mp3"},
        {"ABC.mp3", "Abc.mp3", "abc.mp3"}, // equal but for case: by bytes, stable
        {"0.mp3", "00.mp3", "1.mp3", "01.mp3", "001.mp3", "2.mp3"}, // fewer zeros first
        {"18446744073709551615.mp3", "18446744073709551616.mp3",    // beyond 64 bits
         "99999999999999999999999999999.mp3", "100000000000000000000000000000.mp3"},
        {"1.mp3", "1a.mp3", "1b.mp3", "2.mp3"},
        {"disc1 2.mp3", "disc1 10.mp3", "disc2 1.mp3"},
        {"x.mp3", "x1.mp3", "x01a.mp3", "x1b.mp3"},
        {"Zebra.mp3", std::string("Ёлка.mp3"), std::string("жук.mp3")}, // Latin, then Cyrillic
        {std::string("ёж.mp3"), std::string("ЕЖИК.mp3"), std::string("ежик.mp3"),
         std::string("Ель.mp3")}, // Ё is Е, case aside
        {std::string("Песня 2.mp3"), std::string("песня 10.mp3"), std::string("Песня 11.mp3")},
        {"", "0", "a"},
    };
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            for (std::size_t k = 0; k < row.size(); ++k) {
                EXPECT_EQ(comesBefore(row[i], row[k]), i < k) << row[i] << " / " << row[k];
            }
        }
        std::vector<std::string> shuffled(row.rbegin(), row.rend());
        std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
        std::sort(shuffled.begin(), shuffled.end(), comesBefore);
        EXPECT_EQ(shuffled, row);
    }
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
    state().chosenFile = std::string(music + "/Песня.mp3");
    scanPlaylistFolder();
    EXPECT_EQ(trackListEntries(), std::vector<std::string>{std::string("Песня.mp3")});
    EXPECT_EQ(toolkit::text(control::folderLabel), std::string(music + "/"));
}

} // namespace
} // namespace streamplayer
