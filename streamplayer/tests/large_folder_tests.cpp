// A folder of a whole music collection: listed in the order of comesBefore, each entry playing
// its own file, for the cost of the names.
#include "player_fixture.h"
#include "track_list.h"
#include "track_order.h"

#include "text/characters.h"
#include "text/native_files.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace streamplayer {
namespace {

using testing::PlayerTest;

// Names that meet where keys are cut, numbers of any length, cases and letters alike.
std::vector<std::string> hostileNames() {
    // Several groups differ in one respect only: leading zeros (1 and 01, a1b and a001b), case (a
    // and A), or a digit following a shared prefix (abcdefg9 and abcdefg10). The two longest digit
    // runs don't fit in 64 bits, so an order that parsed numbers into such an integer would
    // overflow on them.
    std::vector<std::string> names = {
        "",
        "0",
        "00",
        "000000000000",
        "1",
        "01",
        "a",
        "A",
        "a1",
        "a01",
        "a001b",
        "a1b",
        "abcdefg",
        "abcdefgh",
        "abcdefgh1",
        "abcdefgh01",
        "abcdefghi",
        "abcdefg1",
        "abcdefg10",
        "abcdefg9",
        "123456789",
        "0123456789",
        "1234567890",
        "99999999",
        "100000000",
        "18446744073709551616",
        "184467440737095516150",
        "x 2 y 10",
        "x 2 y 9",
        "x 10 y 1",
        "Track 1.mp3",
        "track 1.mp3",
        "TRACK 1.MP3",
        "track 1 .mp3",
        "track 1-.mp3",
        "track 1/.mp3",
        "track 1:.mp3",
        "track 1a.mp3",
        "Ёлка 1.mp3",
        "ёлка 01.mp3",
        "Елка 1.mp3",
        "елка 2.mp3",
        "Жук.mp3",
        "жук.mp3",
        "\x80\x81.mp3",
        "\xFF.mp3",
        "~.mp3",
        "?.mp3",
        "café 2.mp3",
        "Café 10.mp3",
        "日本 1.mp3",
        "中国.mp3",
        "Ωmega.mp3",
        "ωmega.mp3",
    };
    // The fixed seed and the plain remainder give the same names on each run and with any standard
    // library, so a failure can be repeated; the standard's distributions don't promise that.
    std::mt19937 random(27);
    const std::vector<std::string> alphabet = {"a", "A", "b", "B", "0", "9", " ", "-",  ".",   "_",
                                               "я", "Я", "ё", "Ё", "е", "é", "ω", "日", "\xFF"};
    for (int i = 0; i < 400; ++i) {
        std::string name;
        // Zero to 13 picks, so empty names and duplicates can occur, and the byte length may be
        // larger, since 日 takes three bytes.
        const int length = int(random() % 14);
        for (int k = 0; k < length; ++k)
            name += alphabet[random() % alphabet.size()];
        names.push_back(name);
    }
    return names;
}

// In one part and in several merged: the order of comesBefore, then of the native names.
TEST(TrackOrder, OrderedNamesComeAsComesBeforeOrdersThem) {
    auto names = hostileNames();
    // Maps an index in names to the native bytes that its listed text has lost. The three entries
    // share the text ?.mp3 with one that really is spelt so, and go in as FF, FE, C1, the reverse
    // of their byte order, so a sort that ignored native names would leave them wrong.
    std::map<std::size_t, std::string> unspelt;
    for (const char* native : {"\xFF.mp3", "\xFE.mp3", "\xC1.mp3"}) {
        unspelt.emplace(names.size(), native);
        names.push_back("?.mp3");
    }
    const auto nativeName = [&](std::size_t i) {
        return unspelt.count(i) ? unspelt.at(i) : names[i];
    };
    std::vector<std::size_t> expected(names.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = i;
    // Neither name coming before the other is a tie, which the native bytes settle: ?.mp3 itself
    // first, then C1, FE, FF.
    std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
        if (comesBefore(names[a], names[b])) return true;
        if (comesBefore(names[b], names[a])) return false;
        return nativeName(a) < nativeName(b);
    });
    for (const std::size_t parts : {1u, 3u, 7u}) {
        SCOPED_TRACE(parts);
        std::vector<OrderedNames> ordered;
        for (std::size_t p = 0; p < parts; ++p) {
            toolkit::PackedTexts part;
            std::map<std::size_t, std::string> partUnspelt;
            // Names are dealt out in turn, so the merge has to interleave the parts and can't just
            // join them.
            for (std::size_t i = p; i < names.size(); i += parts) {
                // Keys count within the part, so the size is read before the name is added: with
                // three parts, name 7 is in part 1 (names 1, 4, 7) under key 2.
                if (unspelt.count(i)) partUnspelt.emplace(part.size(), unspelt.at(i));
                part.add(names[i]);
            }
            ordered.push_back(orderNames(std::move(part), std::move(partUnspelt)));
        }
        const OrderedNames all = mergeOrdered(std::move(ordered));
        ASSERT_EQ(all.names.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Texts are compared, not indices, so equal names may change places.
            EXPECT_EQ(all.names[i], names[expected[i]]) << "at " << i;
            // Fails if the merge moves a name without moving its native bytes to the new index.
            EXPECT_EQ(all.nativeName(i), nativeName(expected[i])) << "at " << i;
        }
    }
}

class LargeFolderTest : public PlayerTest {
  protected:
    // A folder "music" with these files (native names); returns its path with "/".
    std::string makeFolder(const std::vector<std::string>& files) {
        const std::string music = folder.file("music") + "/";
        std::filesystem::create_directory(music);
        // Names go to the file system as raw bytes, so ones that are not UTF-8 can be created too.
        for (const auto& f : files)
            std::ofstream(music + f).put('\0');
        return music;
    }
    void startIn(const std::string& music, int position) {
        // No x.mp3 is created; the path only names the folder to list, and the position picks the
        // row.
        startWithSettings("Путь = " + music + "x.mp3\r\nПозиция = " + std::to_string(position) +
                          "\r\n");
    }
};

// Names that are no UTF-8 whole look alike in the list; each still opens its own file,
// wherever the order puts it.
TEST_F(LargeFolderTest, EachEntryOpensItsOwnFile) {
    const std::vector<std::string> files = {"b.mp3",     "日本.mp3",    "a.mp3",       "中国.mp3",
                                            "Песня.mp3", "bad\xFF.mp3", "bad\xFE.mp3", "c.MP3"};
    const std::string music = makeFolder(files);
    startIn(music, 0);
    const auto entries = trackListEntries();
    ASSERT_EQ(entries.size(), files.size());
    std::vector<std::string> opened;
    for (int i = 0; i < state().trackCount; ++i) {
        const std::string path = entryNativePath(i);
        ASSERT_EQ(path.rfind(music, 0), 0u) << path;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(text::wellFormedUtf8(path.substr(music.size())), entries[std::size_t(i)]);
        opened.push_back(path.substr(music.size()));
    }
    // Two rows with the same text that opened the same file would pass the checks in the loop;
    // comparing the sorted lists shows the duplicate and the file left out.
    std::sort(opened.begin(), opened.end());
    auto made = files;
    std::sort(made.begin(), made.end());
    EXPECT_EQ(opened, made);
    // One past the end and -1 give an empty path.
    EXPECT_EQ(entryNativePath(int(files.size())), "");
    EXPECT_EQ(entryNativePath(-1), "");
}

std::size_t heapInUse() {
    const auto info = mallinfo2();
    // Large blocks that malloc maps on their own are counted only in hblkhd, so both fields are
    // needed.
    return info.uordblks + info.hblkhd;
}

// Twenty thousand files cost the list and the player their names and a few bytes more each.
TEST_F(LargeFolderTest, AFolderOfTwentyThousandFilesCostsLittleMoreThanItsNames) {
    constexpr int count = 20000;
    std::vector<std::string> files;
    std::size_t nameBytes = 0;
    for (int i = 0; i < count; ++i) {
        files.push_back("Artist " + std::to_string(i % 97) + " - Song title " + std::to_string(i) +
                        (i % 3 ? ".mp3" : ".jpg"));
        // Only the .mp3 names count towards the budget: of 20000 files the 6667 with an index
        // divisible by 3 are .jpg, which leaves 13333 listed.
        if (i % 3) nameBytes += files.back().size();
    }
    const std::string music = makeFolder(files);
    startIn(folder.file("nothing") + "/", 5000); // no such folder: an empty list
    // Taken with the player already started and the file names built, so the difference is what
    // the scan adds.
    const std::size_t before = heapInUse();
    state().chosenFile = music + "x.mp3";
    scanPlaylistFolder();
    const std::size_t added = heapInUse() - before;
    const int listed = state().trackCount;
    EXPECT_EQ(listed, count * 2 / 3);
    // The position from the settings outlives the empty list and is applied once the folder has
    // that many rows.
    EXPECT_EQ(toolkit::listSelection(control::trackList), 5000);
    // Sixteen bytes an entry beyond the name is less than one std::string object of 64-bit
    // libstdc++ (32 bytes), so a list holding a string for each row would fail.
    EXPECT_LE(added, nameBytes + 16 * std::size_t(listed))
        << added / std::size_t(listed) << " bytes an entry for " << nameBytes / std::size_t(listed)
        << " of name";
}

} // namespace
} // namespace streamplayer
