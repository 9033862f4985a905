// The listener's own stations: what an M3U from anywhere lists, the bytes a change keeps, two
// players changing the list at once, and files the list refuses.
#include "store/my_stations.h"

#include "store_files.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "text/native_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using store::ListResult;
using store::MyStations;
using store::Station;
using storetest::readFile;

namespace {

using Stations = std::vector<Station>;

TEST(IsStationAddress, OnlyNetworkAddressesWithAHost) {
    const std::pair<std::string, bool> cases[] = {
        {"http://radio.example:8000/live", true},
        {"HTTPS://radio.example", true},
        {"mms://radio.example/x?a=1", true},
        {"http://user@radio.example/", true},
        {"http://[::1]:8000/", true},
        {"http://радио.example/поток", true},
        {"http://", false},
        {"http:///path", false},
        {"http://:8000/x", false},
        {"http://user@/x", false},
        {"http://?x", false},
        {"http:/radio.example", false},
        {"http://radio example/", false},
        {"http://radio.example/\x01", false},
        {"http://radio.example/\x7f", false},
        {"http://radio.example/\xc2\x85", false}, // a C1 control
        {"http://radio.example/\xff", false},     // no UTF-8
        {"file:///etc/passwd", false},
        {"/dev/zero", false},
        {"../x.mp3", false},
        {"C:\\music\\x.mp3", false},
        {"rtsp://radio.example/x", false},
        {"mmsh://radio.example/x", false},
        {"pipe:0", false},
        {"concat:http://a|http://b", false},
        {"", false},
    };
    for (const auto& [address, playable] : cases)
        EXPECT_EQ(store::isStationAddress(address), playable) << address;
}

// A name waits from its #EXTINF line for the next address. Blank lines, comments and options leave
// it waiting, a later #EXTINF replaces it, and an address that is not listed uses it up, so that
// the station after a local file does not inherit the file's name. The name begins after the first
// comma outside quotes, so the one in tvg-logo="x,y" does not count. Without a name the address
// serves as one, and a name that is no UTF-8 is read as cp1251.
TEST(ListedStations, WhatAnyPlayersListHolds) {
    const struct {
        const char* what;
        std::string m3u;
        Stations listed;
    } cases[] = {
        {"as written",
         "#EXTM3U\n#EXTINF:-1,Radio One\nhttp://one.example/live\n",
         {{"Radio One", "http://one.example/live"}}},
        {"CR LF and a byte order mark",
         "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,A\r\nhttp://a.example/\r\n",
         {{"A", "http://a.example/"}}},
        {"no #EXTM3U, no last line end",
         "#EXTINF:-1,A\nhttp://a.example/",
         {{"A", "http://a.example/"}}},
        {"a duration and attributes",
         "#EXTINF:123 tvg-logo=\"x,y\" group-title=\"g\",Name, with a comma\nhttp://a.example/\n",
         {{"Name, with a comma", "http://a.example/"}}},
        {"addresses alone",
         "http://a.example/\n  https://b.example/x \r\n",
         {{"http://a.example/", "http://a.example/"},
          {"https://b.example/x", "https://b.example/x"}}},
        {"blank lines, comments and options",
         "#EXTM3U\n\n# mine\n#EXTINF:-1,A\n\n#EXTVLCOPT:network-caching=1000\nhttp://a.example/\n",
         {{"A", "http://a.example/"}}},
        {"a cp1251 name",
         "#EXTINF:-1,\xD0\xE0\xE4\xE8\xEE\nhttp://a.example/\n",
         {{"Радио", "http://a.example/"}}},
        {"a UTF-8 name",
         "#EXTINF:-1,Радио 日本 مرحبا\nhttp://a.example/\n",
         {{"Радио 日本 مرحبا", "http://a.example/"}}},
        {"control characters",
         "#EXTINF:-1,A\x01"
         "B\tC\x7f\nhttp://a.example/\n",
         {{"A B C", "http://a.example/"}}},
        {"a blank name",
         "#EXTINF:-1,   \nhttp://a.example/\n",
         {{"http://a.example/", "http://a.example/"}}},
        {"no comma",
         "#EXTINF:-1\nhttp://a.example/\n",
         {{"http://a.example/", "http://a.example/"}}},
        {"an #EXTINF without its address",
         "#EXTINF:-1,Old\n#EXTINF:-1,New\nhttp://a.example/\n",
         {{"New", "http://a.example/"}}},
        {"a local file keeps its name to itself",
         "#EXTINF:-1,Local\nfile:///home/me/x.mp3\nhttp://a.example/\n",
         {{"http://a.example/", "http://a.example/"}}},
        {"nothing a player may open",
         "file:///etc/passwd\n/dev/zero\n../x.mp3\nrtsp://h/x\nhttp://a b/\nhttp://a/\x01\n"
         "http://\nhttp:///x\nC:\\x.mp3\n\xff\xfe\n#EXTINF:-1,X\n",
         {}},
        {"nothing at all", "", {}},
        {"a line end alone", "\n", {}},
    };
    // Whole lists are compared, so an extra station or another order fails as well as a missing
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(store::listedStations(c.m3u), c.listed) << c.what;
}

// What is stored is the cleaned form: a line feed in a name becomes a blank, blanks around an
// address go, and an empty name is replaced by the address. Without this "Two\nlines" would break
// its entry in two.
TEST(MyStations, AddWritesTheFormatOtherPlayersRead) {
    radiotest::TempDir temp;
    MyStations list(temp.file("data/radioplayers/my-stations.m3u"));
    EXPECT_EQ(list.add({"Радио", "http://a.example/live"}), ListResult::done);
    EXPECT_EQ(list.add({"Two\nlines", " https://b.example/x\r"}), ListResult::done);
    EXPECT_EQ(list.add({"", "mms://c.example/"}), ListResult::done);
    const std::string written = "#EXTM3U\n"
                                "#EXTINF:-1,Радио\nhttp://a.example/live\n"
                                "#EXTINF:-1,Two lines\nhttps://b.example/x\n"
                                "#EXTINF:-1,mms://c.example/\nmms://c.example/\n";
    // The first add also wrote the #EXTM3U line; the later ones did not repeat it.
    EXPECT_EQ(readFile(list.file()), written);

    // The same address again, another name or not, and what no player may open add nothing.
    for (const char* address :
         {"http://a.example/live", "http://a.example/live \r", "file:///x", "/dev/zero", "http://"})
        EXPECT_EQ(list.add({"Again", address}), ListResult::unchanged) << address;
    // An unchanged result must leave the bytes alone too.
    EXPECT_EQ(readFile(list.file()), written);
    EXPECT_EQ(list.stations(), (Stations{{"Радио", "http://a.example/live"},
                                         {"Two lines", "https://b.example/x"},
                                         {"mms://c.example/", "mms://c.example/"}}));
}

// Another player's list, with what the list does not understand in it.
const std::string othersList = "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"u\"\r\n"
                               "# exported by another player\r\n"
                               "#EXTINF:-1 tvg-logo=\"x\",\xD0\xE0\xE4\xE8\xEE\r\n"
                               "#EXTVLCOPT:network-caching=1000\r\n"
                               "http://one.example/a\r\n"
                               "\r\n"
                               "#EXTINF:-1,Local file\r\n"
                               "file:///home/me/x.mp3\r\n"
                               "#EXTINF:-1,Two\r\n"
                               "http://two.example/b \r\n"
                               "/dev/zero\r\n"
                               "#EXTGRP:Rock\r\n"
                               "#EXTINF:-1,Three\r\n"
                               "https://three.example/c";

// Cuts othersList into pieces and describes each expected file as those pieces in another order or
// number, so a byte lost or added anywhere shows up.
TEST(MyStations, AChangeKeepsEveryOtherByte) {
    // An entry is more than two lines: the option between #EXTINF and the address belongs to it
    // and is moved or removed with it. Its cp1251 name is kept as bytes, not rewritten as UTF-8.
    const std::string one = "#EXTINF:-1 tvg-logo=\"x\",\xD0\xE0\xE4\xE8\xEE\r\n"
                            "#EXTVLCOPT:network-caching=1000\r\n"
                            "http://one.example/a\r\n";
    // The blank after the address stays in the file although the address is read without it.
    const std::string two = "#EXTINF:-1,Two\r\nhttp://two.example/b \r\n";
    // #EXTGRP stands before the #EXTINF line and still belongs to this entry. The piece has no
    // line end, which matters when something has to follow it.
    const std::string three = "#EXTGRP:Rock\r\n#EXTINF:-1,Three\r\nhttps://three.example/c";
    const std::string head =
        "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"u\"\r\n# exported by another player\r\n";
    // The blank line and the local file are not part of a listed entry, so they stay where they
    // are when the stations around them change places.
    const std::string local = "\r\n#EXTINF:-1,Local file\r\nfile:///home/me/x.mp3\r\n";
    // Checks the pieces first: if they did not add up to the list, the expected files below would
    // prove nothing.
    ASSERT_EQ(head + one + local + two + "/dev/zero\r\n" + three, othersList);
    // A move swaps the entry with its nearest listed neighbour and leaves what lies between in
    // place. Moving the third station up puts it where the second was, with /dev/zero still
    // between them. As it had no line end it gets a CR LF there, while the second, now last, keeps
    // its own.
    const struct {
        const char* what;
        std::function<ListResult(MyStations&)> change;
        ListResult result;
        std::string after;
    } cases[] = {
        {"add",
         [](MyStations& l) {
             // The last line is closed first, and the new lines end in CR LF like the rest of the
             // file.
             return l.add({"Four", "http://four.example/"});
         },
         ListResult::done, othersList + "\r\n#EXTINF:-1,Four\r\nhttp://four.example/\r\n"},
        {"add one there",
         [](MyStations& l) {
             // Found although the file has a blank after this address: the comparison is with the
             // address as read.
             return l.add({"2", "http://two.example/b"});
         },
         ListResult::unchanged, othersList},
        {"remove with its options", [](MyStations& l) { return l.remove("http://one.example/a"); },
         ListResult::done, head + local + two + "/dev/zero\r\n" + three},
        {"remove the last", [](MyStations& l) { return l.remove("https://three.example/c"); },
         ListResult::done, head + one + local + two + "/dev/zero\r\n"},
        {"remove what is not listed", [](MyStations& l) { return l.remove("/dev/zero"); },
         ListResult::unchanged, othersList},
        {"move up past an unlisted line",
         [](MyStations& l) { return l.move("https://three.example/c", -1); }, ListResult::done,
         head + one + local + three + "\r\n/dev/zero\r\n" + two},
        {"move down past an unlisted entry",
         [](MyStations& l) { return l.move("http://one.example/a", +1); }, ListResult::done,
         head + two + local + one + "/dev/zero\r\n" + three},
        {"move the first up", [](MyStations& l) { return l.move("http://one.example/a", -1); },
         ListResult::unchanged, othersList},
        {"move the last down", [](MyStations& l) { return l.move("https://three.example/c", +1); },
         ListResult::unchanged, othersList},
    };
    // Each change gets its own copy of the list, so no case depends on the one before.
    for (const auto& c : cases) {
        radiotest::TempDir temp;
        radiotest::writeFile(temp.file("my-stations.m3u"), othersList);
        MyStations list(temp.file("my-stations.m3u"));
        // Reading leaves out the local file and /dev/zero, yet they are still in the file and have
        // to survive the change.
        EXPECT_EQ(list.stations(), (Stations{{"Радио", "http://one.example/a"},
                                             {"Two", "http://two.example/b"},
                                             {"Three", "https://three.example/c"}}));
        EXPECT_EQ(c.change(list), c.result) << c.what;
        EXPECT_EQ(readFile(list.file()), c.after) << c.what;
    }
}

// Two objects on one path stand for two players. Neither is told of the other's changes; they can
// learn of them only from the file.
TEST(MyStations, AChangeOnDiskIsReadBeforeTheNext) {
    radiotest::TempDir temp;
    const std::string file = temp.file("my-stations.m3u");
    MyStations mine(file), theirs(file);
    ASSERT_EQ(mine.add({"A", "http://a.example/"}), ListResult::done);
    // This read also prepares the next check: it has now seen A, so an answer from what it read
    // earlier would show A instead of B.
    EXPECT_EQ(theirs.stations(), (Stations{{"A", "http://a.example/"}}));
    // Replaced by another program with a text of the same size: a new inode.
    ASSERT_TRUE(text::replaceFile(file, "#EXTM3U\n#EXTINF:-1,B\nhttp://b.example/\n"));
    EXPECT_EQ(theirs.stations(), (Stations{{"B", "http://b.example/"}}));
    // Each adds to the file as it is on disk, not as it was when it last read it.
    ASSERT_EQ(mine.add({"C", "http://c.example/"}), ListResult::done);
    // When this object last read the list it held B alone; writing that back with D added would
    // lose C.
    ASSERT_EQ(theirs.add({"D", "http://d.example/"}), ListResult::done);
    const Stations all{
        {"B", "http://b.example/"}, {"C", "http://c.example/"}, {"D", "http://d.example/"}};
    EXPECT_EQ(mine.stations(), all);
    EXPECT_EQ(theirs.stations(), all);
    ASSERT_EQ(theirs.remove("http://b.example/"), ListResult::done);
    // A removal by the other object is seen as well, which leaves C and D.
    EXPECT_EQ(mine.stations(), (Stations{all[1], all[2]}));
}

// Adds 50 stations of its own to the list at `file`; true when each was added.
bool addFifty(const std::string& file, int adder) {
    // A list object of its own for each adder: the file is the only thing they share.
    MyStations list(file);
    bool all = true;
    for (int i = 0; i < 50; ++i) {
        const std::string address =
            "http://h" + std::to_string(adder) + ".example/" + std::to_string(i);
        // add() stands before the "&&" so that it runs even after a failure. The other way round,
        // the first failure would skip the remaining adds.
        all = list.add({"Station " + std::to_string(i), address}) == ListResult::done && all;
    }
    return all;
}

// Looks for each address without regard to order, because the two adders may interleave in any
// way. The exact count of 100 rules out doubled entries too. It returns nothing because ASSERT_EQ
// leaves the function with a plain return, which also means that it ends only this helper and not
// the test that called it.
void expectHundred(const std::string& file) {
    const Stations listed = MyStations(file).stations();
    ASSERT_EQ(listed.size(), 100u);
    for (int adder = 0; adder < 2; ++adder)
        for (int i = 0; i < 50; ++i) {
            const std::string address =
                "http://h" + std::to_string(adder) + ".example/" + std::to_string(i);
            EXPECT_NE(std::find_if(listed.begin(), listed.end(),
                                   [&](const Station& s) { return s.address == address; }),
                      listed.end())
                << address;
        }
}

// Runs the same contest between threads and then between processes, since a lock may work for one
// and not for the other: POSIX record locks, for example, belong to the process and do not keep
// its own threads apart.
TEST(MyStations, TwoAddingAtOnceLoseNothing) {
    {
        radiotest::TempDir temp;
        const std::string file = temp.file("my-stations.m3u");
        // Each thread writes only its own element, and both are joined before the array is read,
        // so it needs no lock.
        bool added[2] = {false, false};
        std::thread first([&] { added[0] = addFifty(file, 0); });
        std::thread second([&] { added[1] = addFifty(file, 1); });
        first.join();
        second.join();
        EXPECT_TRUE(added[0] && added[1]);
        expectHundred(file);
    }
    radiotest::TempDir temp;
    const std::string file = temp.file("my-stations.m3u");
    // The threads have been joined before the process is forked. A child has its own copy of the
    // memory, so it can report its result only through its exit status.
    pid_t players[2];
    // std::_Exit ends the child without destructors or exit handlers. It must not return from
    // here, or it would run the rest of this test, and the tests after it, a second time.
    for (int adder = 0; adder < 2; ++adder)
        if ((players[adder] = ::fork()) == 0) std::_Exit(addFifty(file, adder) ? 0 : 1);
    for (const pid_t player : players) {
        int status = -1;
        ASSERT_EQ(::waitpid(player, &status, 0), player);
        // A child ended by a signal has no exit status, so WIFEXITED is checked first and a crash
        // counts as a failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    expectHundred(file);
}

// What is at a path, for comparing before and after. A type of 0 means that nothing could be found
// there.
struct FileKind {
    mode_t type = 0;
    std::string content;
    bool operator==(const FileKind&) const = default;
};

FileKind kindOf(const std::string& path) {
    struct stat st {};
    // lstat describes a link itself and not its target, so a link replaced by a regular file is
    // noticed.
    if (::lstat(path.c_str(), &st) != 0) return {};
    const mode_t type = st.st_mode & S_IFMT;
    // Only a regular file is read: opening a FIFO would wait for a writer, and /dev/zero has no
    // end.
    return {type, type == S_IFREG ? readFile(path) : std::string()};
}

// Each case puts something unreadable in the list's place, tries reading and the three kinds of
// change, and expects the same reason from all four and the same thing at the path afterwards.
TEST(MyStations, WhatCannotBeReadIsNeverWrittenOver) {
    // Starts as a good list with one station and is filled with line feeds to one byte over the
    // limit, so size is the only reason to refuse it.
    const std::string large = [] {
        std::string m3u = "#EXTM3U\n#EXTINF:-1,A\nhttp://a.example/\n";
        m3u.resize(store::maxMyStationsBytes + 1, '\n');
        return m3u;
    }();
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        ListResult result;
        // Root can read a file without read permission, so such a case cannot fail as expected
        // there and is skipped.
        bool rootReadsIt = false;
    } cases[] = {
        {"over 1 MB", [&](const std::string& f) { radiotest::writeFile(f, large); },
         ListResult::tooLarge},
        {"a folder", [](const std::string& f) { ::mkdir(f.c_str(), 0755); },
         ListResult::unreadable},
        {"a FIFO", [](const std::string& f) { ::mkfifo(f.c_str(), 0644); }, ListResult::unreadable},
        {"a link to a device",
         [](const std::string& f) { (void)::symlink("/dev/zero", f.c_str()); },
         ListResult::unreadable},
        {"no read permission",
         [](const std::string& f) {
             // Mode 0200 leaves the owner the right to write. The refusal must therefore come from
             // the failed read and not from a write that was not allowed.
             radiotest::writeFile(f, "http://a.example/\n");
             ::chmod(f.c_str(), 0200);
         },
         ListResult::unreadable, true},
    };
    for (const auto& c : cases) {
        if (c.rootReadsIt && ::geteuid() == 0) continue; // whatever the permission bits

        radiotest::TempDir temp;
        const std::string file = temp.file("my-stations.m3u");
        c.make(file);
        const FileKind before = kindOf(file);
        MyStations list(file);
        // Starts with another value than any case expects, so the check below shows that
        // stations() has set it.
        ListResult read = ListResult::done;
        EXPECT_TRUE(list.stations(&read).empty()) << c.what;
        EXPECT_EQ(read, c.result) << c.what;
        // The changes must not answer "unchanged": whether the address is listed cannot be known
        // when the list was not read.
        EXPECT_EQ(list.add({"B", "http://b.example/"}), c.result) << c.what;
        EXPECT_EQ(list.remove("http://a.example/"), c.result) << c.what;
        EXPECT_EQ(list.move("http://a.example/", 1), c.result) << c.what;
        EXPECT_TRUE(kindOf(file) == before) << c.what;
    }
}

} // namespace
