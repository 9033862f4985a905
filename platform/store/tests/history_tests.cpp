// The titles heard: one entry per title, the newest kept, and hostile or huge files read
// without harm.
#include "store/history.h"

#include "store_files.h"
#include "support/temp_dir.h"
#include "support/test_media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

using store::HeardTitle;
using store::History;
using storetest::readFile;

namespace {

using Titles = std::vector<HeardTitle>;

std::size_t lineCount(const std::string& text) {
    // std::count gives a signed number; the cast lets it be compared with the unsigned limits.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A repeat is judged per station, against that station's newest title and not against the last
// line of the file. That is why Radio A's " Song 1\r" adds nothing although Radio B's line comes
// after it, and why Song 1 is written again once Song 2 has been heard. True means that the title
// is held, not that a line was written; a blank title gives false.
TEST(History, EachTitleOnceTheNewestFirst) {
    radiotest::TempDir temp;
    History history(temp.file("state/radioplayers/history.tsv"));
    const char* t1 = "2024-05-01 10:00:00";
    const char* t2 = "2024-05-01 10:03:00";
    EXPECT_TRUE(history.append({t1, "Radio A", "Song 1"}));
    EXPECT_TRUE(history.append({t2, "Radio A", "Song 1"})); // announced again: held already
    EXPECT_TRUE(history.append({t2, "Radio B", "Song 1"}));
    EXPECT_TRUE(history.append({t2, "Radio A", " Song 1\r"})); // A's newest is still Song 1
    EXPECT_TRUE(history.append({t2, "Radio A", "Song 2"}));
    EXPECT_TRUE(history.append({t2, "Radio A", "Song 1"})); // after another: heard again
    EXPECT_FALSE(history.append({t2, "Radio A", " \t "}));
    EXPECT_FALSE(history.append({t2, "Radio A", ""}));
    // Six appends returned true but four lines are there. The repeat at 10:03:00 did not touch the
    // first line, which keeps its 10:00:00.
    EXPECT_EQ(readFile(history.file()), "2024-05-01 10:00:00\tRadio A\tSong 1\n"
                                        "2024-05-01 10:03:00\tRadio B\tSong 1\n"
                                        "2024-05-01 10:03:00\tRadio A\tSong 2\n"
                                        "2024-05-01 10:03:00\tRadio A\tSong 1\n");
    EXPECT_EQ(history.newestFirst(), (Titles{{t2, "Radio A", "Song 1"},
                                             {t2, "Radio A", "Song 2"},
                                             {t2, "Radio B", "Song 1"},
                                             {t1, "Radio A", "Song 1"}}));
    // A time of its own, as the players append.
    EXPECT_TRUE(history.append("Radio C", "Song 3"));
    // The time comes from the clock, so only its length is compared: 19 characters, as in t1.
    const HeardTitle newest = history.newestFirst().front();
    EXPECT_EQ(newest.station, "Radio C");
    EXPECT_EQ(newest.time.size(), std::string(t1).size());
}

// A control character becomes one blank and the ends are trimmed. In "B\r\nC\x01D\x7f" the CR LF
// gives two blanks, \x01 gives one and the last one is cut off, which leaves "B  C D". A byte that
// is no UTF-8 becomes "?".
TEST(History, TabsLineEndsAndControlsBecomeBlanks) {
    const struct {
        HeardTitle appended, kept;
    } cases[] = {
        {{"t", "Ra\tdio", "So\nng"}, {"t", "Ra dio", "So ng"}},
        {{"t", "A\r",
          "B\r\nC\x01"
          "D\x7f"},
         {"t", "A", "B  C D"}},
        {{"t\t1", "A", "Не\tпесня 日本"}, {"t 1", "A", "Не песня 日本"}},
        {{"t", "A", "\xff bad"}, {"t", "A", "? bad"}},
    };
    for (const auto& c : cases) {
        radiotest::TempDir temp;
        History history(temp.file("history.tsv"));
        EXPECT_TRUE(history.append(c.appended)) << c.kept.title;
        EXPECT_EQ(history.newestFirst(), Titles{c.kept}) << c.kept.title;
        const std::string written = readFile(history.file());
        // Two tabs and one line feed are the whole structure of a record; one more of either, left
        // in from a field, would split it when read back.
        EXPECT_EQ(std::count(written.begin(), written.end(), '\t'), 2) << written;
        EXPECT_EQ(lineCount(written), 1u) << written;
    }
}

TEST(History, KeepsTheNewestLines) {
    radiotest::TempDir temp;
    History history(temp.file("history.tsv"));
    std::string full;
    // Fills the file exactly to its limit, so that a single append has to push out one line.
    for (std::size_t i = 0; i < store::maxHistoryLines; ++i)
        full += "2024-05-01 10:00:00\tA\tSong " + std::to_string(i) + "\n";
    radiotest::writeFile(history.file(), full);
    ASSERT_TRUE(history.append({"2024-05-02 10:00:00", "A", "New"}));
    const std::string kept = readFile(history.file());
    EXPECT_EQ(lineCount(kept), store::maxHistoryLines);
    // Only the oldest line, Song 0, is gone; the others keep their bytes and order.
    EXPECT_EQ(kept, full.substr(full.find('\n') + 1) + "2024-05-02 10:00:00\tA\tNew\n");
    const Titles titles = history.newestFirst();
    ASSERT_EQ(titles.size(), store::maxHistoryLines);
    EXPECT_EQ(titles.front().title, "New");
    EXPECT_EQ(titles.back().title, "Song 1");
}

TEST(History, HostileLinesArePassedOverAndSurvive) {
    radiotest::TempDir temp;
    History history(temp.file("history.tsv"));
    // "t\tA\t" is four bytes long, so huge.substr(4) below is the title alone.
    const std::string huge = "t\tA\t" + std::string(1024 * 1024, 'x');
    const std::string lines = "no tabs at all\n"
                              "t\tA\tB\tC\n"
                              "t\tA\t\xff\xfe bad\n" +
                              huge + "\n\n\t\t\nt\tA\tgood\r\n\xEF\xBB\xBFt\tA\tlast";
    radiotest::writeFile(history.file(), lines);
    // A line counts when it has exactly two tabs and a title: "no tabs at all", the line with
    // three tabs, the empty line and "\t\t" are left out. Length is no reason to skip, so the
    // title of 1 MiB comes back whole. A byte order mark in the middle of the file stays part of
    // the time field.
    EXPECT_EQ(history.newestFirst(), (Titles{{"\xEF\xBB\xBFt", "A", "last"},
                                             {"t", "A", "good"},
                                             {"t", "A", huge.substr(4)},
                                             {"t", "A", "?? bad"}}));
    ASSERT_TRUE(history.append({"t", "B", "new"}));
    // The old text had no line end, so one is put before the new record. The skipped lines and the
    // bad bytes are still in the file: reading replaces them only in what it returns.
    EXPECT_EQ(readFile(history.file()), lines + "\nt\tB\tnew\n");
}

TEST(History, ALargerFileIsReadFromItsEnd) {
    radiotest::TempDir temp;
    History history(temp.file("history.tsv"));
    // Lines of 100 bytes, the first ones beyond the part read.
    std::string large;
    int lines = 0;
    // Goes on until more than 5000 bytes lie before the last maxHistoryBytes.
    while (large.size() <= store::maxHistoryBytes + 5000) {
        std::string line = "2024-05-01 10:00:00\tA\tSong " + std::to_string(lines++) + " ";
        // 99 bytes and the line feed make 100, which lets the number of lines be worked out from
        // the size.
        line.resize(99, 'x');
        large += line + "\n";
    }
    radiotest::writeFile(history.file(), large);
    const Titles titles = history.newestFirst();
    ASSERT_FALSE(titles.empty());
    // rfind with position 0 matches only at the start; the rest of the title is padding.
    EXPECT_EQ(titles.front().title.rfind("Song " + std::to_string(lines - 1) + " ", 0), 0u);
    // The division rounds down, so a line cut by the start of the part read must not be counted.
    EXPECT_EQ(titles.size(), store::maxHistoryBytes / 100); // whole lines only
    // 99 bytes less the two tabs are 97; a line that had lost its beginning would be shorter.
    for (const HeardTitle& heard : titles)
        EXPECT_EQ(heard.time.size() + heard.station.size() + heard.title.size(), 97u);

    ASSERT_TRUE(history.append({"2024-05-02 10:00:00", "A", "New"}));
    const std::string kept = readFile(history.file());
    // An append to a file this large also cuts it down to the line limit.
    EXPECT_EQ(lineCount(kept), store::maxHistoryLines);
    EXPECT_EQ(history.newestFirst().front().title, "New");
}

// Clearing succeeds when there is no file, and afterwards leaves an existing one empty. The title
// of before is then accepted as new, since no earlier line is left to compare it with.
TEST(History, ClearEmptiesTheFile) {
    radiotest::TempDir temp;
    History history(temp.file("history.tsv"));
    EXPECT_TRUE(history.clear()); // none yet
    ASSERT_TRUE(history.append({"t", "A", "Song"}));
    EXPECT_TRUE(history.clear());
    EXPECT_TRUE(history.newestFirst().empty());
    EXPECT_EQ(readFile(history.file()), "");
    EXPECT_TRUE(history.append({"t", "A", "Song"})); // nothing to repeat after a clear
    EXPECT_EQ(history.newestFirst().size(), 1u);

    // A folder in the file's place is neither read nor replaced.
    History folder(temp.file("folder.tsv"));
    ASSERT_EQ(::mkdir(folder.file().c_str(), 0755), 0);
    EXPECT_FALSE(folder.append({"t", "A", "Song"}));
    EXPECT_FALSE(folder.clear());
    EXPECT_TRUE(folder.newestFirst().empty());
    // Looks at the path itself: after both refusals it must still be a folder.
    struct stat st {};
    EXPECT_TRUE(::stat(folder.file().c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

} // namespace
