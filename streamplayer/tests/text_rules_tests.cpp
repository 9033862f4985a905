// The player's small text rules: numbers, playable names, path parts, total time, ID3v1 text.
#include "numbers.h"
#include "playback.h"
#include "test_support.h"
#include "track_list.h"

#include <gtest/gtest.h>

namespace streamplayer {
namespace {

TEST(NumberRule, Table) {
    const struct {
        std::string text;
        std::int32_t number;
    } cases[] = {
        {"70", 70},
        {" \t 70 ", 70},
        {"-12x", -12},
        {"+5", 5},
        {"-0", 0},
        {"", 0},
        {"   ", 0},
        {testing::cp("Нет"), 0},
        {"abc", 0},
        {"- 5", 0},
        {"12 34", 12},
        {"0x10", 0},
        {"$ff", 255},
        {"$1F", 31},
        {"-$10", -16},
        {"$", 0},
        {"$1g", 1},
        {"$-1", 0},
        {"%101", 5},
        {"%102", 2},
        {"-%11", -3},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"4294967297", 1},
        {"-2147483649", 2147483647},
        {"$FFFFFFFF", -1},
        {"51", 51},
        {"150", 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberFromText(c.text), c.number) << '"' << c.text << '"';
}

TEST(NumberRule, DecimalText) {
    EXPECT_EQ(decimalText(0), "0");
    EXPECT_EQ(decimalText(-1), "-1");
    EXPECT_EQ(decimalText(101), "101");
}

TEST(PlayableNames, Table) {
    const struct {
        const char* name;
        bool playable;
    } cases[] = {
        {"Song.MP3", true}, {"Intro.Wav", true},  {"Tune.MID", true},   {"a.mp3", true},
        {".mp3", true},     {"Live.mp3", true},   {"Clip.mpeg", false}, {"Demo.mp3.bak", false},
        {"mp3", false},     {"Song.mp3 ", false}, {"song.mp4", false},  {"x.m3u", false},
        {"", false},        {"wav", false},       {"Track.mP3", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPlayableName(c.name), c.playable) << c.name;
}

TEST(PathParts, FolderAndName) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/u/Music/a.mp3", "/home/u/Music/", "a.mp3"},
        {"C:\\Music\\a.mp3", "C:\\Music\\", "a.mp3"},
        {"C:\\Music/sub\\a.mp3", "C:\\Music/sub\\", "a.mp3"},
        {"", "", ""},
        {"\xCD\xE5\xF2", "", "\xCD\xE5\xF2"},
        {"/folder/", "/folder/", ""},
        {"\"a.mp3\"", "", "a.mp3"},
        {"/m/\"b.mp3\" rest", "/m/", "b.mp3"},
        {"/m/b\"c.mp3", "/m/", "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(fileNamePart(c.path), c.name) << c.path;
    }
}

TEST(TotalTime, Table) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {185.4, "3:5 minute"}, {59.5, "1:0 minute"},    {60.5, "1:0 minute"},
        {3725, "2:5 minute"},  {-1, "0:0 minute"},      {-0.4, "0:0 minute"},
        {0, "0:0 minute"},     {0.5, "0:0 minute"},     {1.5, "0:2 minute"},
        {599, "9:59 minute"},  {13000, "36:40 minute"}, {3599.6, "0:0 minute"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(totalTimeText(c.seconds), c.text) << c.seconds;
}

std::string tagBlock(std::string_view title, std::string_view artist, std::string_view year) {
    std::string block(128, '\0');
    block.replace(0, 3, "TAG");
    block.replace(3, title.size(), title);
    block.replace(33, artist.size(), artist);
    block.replace(93, year.size(), year);
    return block;
}

TEST(Id3v1Text, Table) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    std::string blankPadded = tagBlock("Title", "Artist", "2001");
    blankPadded.replace(3 + 5, 25, std::string(25, ' '));
    const struct {
        const char* name;
        std::string block;
        std::string text;
    } cases[] = {
        {"zero padded", tagBlock("Title", "Artist", "2001"), "Artist   Title   2001"},
        {"blank padded", blankPadded, "Artist   Title" + std::string(25, ' ') + "   2001"},
        {"thirty characters", tagBlock(thirty, "", "1999"), "   " + thirty + "   1999"},
        {"empty artist and title", tagBlock("", "", "1999"), "      1999"},
        {"cp1251 fields as the characters they spell", tagBlock("\xCF\xE5\xF1\xED\xFF", "", ""),
         "   Песня   "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(id3v1TitleText(c.block), c.text) << c.name;
}

} // namespace
} // namespace streamplayer
