// The parts of a recording on their own: where frames begin in a raw stream (hostile bytes
// among them), the ID3v2 tag, the names made from outside text, the files that are never
// written over, and the listener's music folder.
#include "frame_sync.h"
#include "id3v2_tag.h"
#include "record_file.h"
#include "recording.h"
#include "recording_names.h"

#include "support/temp_dir.h"
#include "support/test_media.h"
#include "text/music_folder.h"
#include "text/native_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace audio::detail;

namespace {

using Bytes = std::vector<std::uint8_t>;

// An MPEG-1 layer III frame of 128 kbps at 44.1 kHz: 417 bytes, 418 with padding.
Bytes mp3Frame(bool padded = false, std::uint8_t fill = 0x11) {
    // The length is 144 * 128000 / 44100 = 417.96, cut to 417; padding adds one byte. The fill
    // must not be 0xFF, or the body would hold sync bits of its own.
    Bytes frame(padded ? 418 : 417, fill);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    // The high four bits choose 128 kbps and the next two 44.1 kHz; 0x02 is the padding bit. It
    // has to agree with the size chosen above, or the next header would not be where this one
    // says.
    frame[2] = padded ? 0x92 : 0x90;
    frame[3] = 0x64;
    return frame;
}

// An ADTS frame without CRC (AAC LC, 44.1 kHz, stereo) of `length` bytes.
Bytes adtsFrame(std::size_t length, std::uint8_t fill = 0x22) {
    // The length must be at least 7, since the header is written into the frame, and at most 8191,
    // which is what its 13-bit length field can hold. That field counts the header too.
    Bytes frame(length, fill);
    frame[0] = 0xFF;
    frame[1] = 0xF1;
    frame[2] = 0x50;
    // The length is spread over three bytes: two bits here, eight in the next, three at the top of
    // the one after. For 371 these are 0, 46 and 3; for 2048 they are 1, 0 and 0, so that length
    // is the one that tests the bits in this byte.
    frame[3] = std::uint8_t(0x80 | ((length >> 11) & 3));
    frame[4] = std::uint8_t((length >> 3) & 0xFF);
    frame[5] = std::uint8_t(((length & 7) << 5) | 0x1F);
    frame[6] = 0xFC;
    return frame;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// What the tests compare of a piece: its place in the stream, its size and whether it is a frame.
// The default comparison lets whole lists be checked at once.
struct Cut {
    std::int64_t offset;
    std::size_t size;
    bool frame;
    bool operator==(const Cut&) const = default;
};

// Makes a failed comparison readable, as in "frame@417+418", where the test library would
// otherwise print raw bytes.
std::ostream& operator<<(std::ostream& out, const Cut& c) {
    return out << (c.frame ? "frame@" : "stray@") << c.offset << "+" << c.size;
}

// Feeds the bytes in pieces of `step` and collects every piece, with `last` at the end.
std::vector<Cut> cutAll(RawKind kind, const Bytes& bytes, std::size_t step, bool last = true) {
    // Each call has its own cutter, so nothing carries over from one step size to the next.
    FrameCutter cutter(kind);
    std::vector<Cut> cuts;
    // Stray bytes come in runs as far as they are known; a run is one piece here.
    const auto collect = [&](bool end) {
        // The cutter may report a stray run in several pieces, depending on how the input was
        // divided. Joining neighbours makes the result the same for each step: 100 stray bytes at
        // 0 and then 217 more become one cut of 317 at 0. Frames are never joined.
        while (auto p = cutter.next(end)) {
            if (!p->frame && !cuts.empty() && !cuts.back().frame)
                cuts.back().size += p->size;
            else
                cuts.push_back({p->offset, p->size, p->frame});
        }
    };
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        // The offset is the piece's place in the stream, so each piece follows directly on the one
        // before; a gap would make the cutter start afresh. The minimum shortens the final piece.
        cutter.add(std::int64_t(at), bytes.data() + at, std::min(step, bytes.size() - at));
        collect(false);
    }
    // Tells the cutter that nothing more will come, so it can decide about bytes it was holding
    // back for a following header.
    if (last) collect(true);
    return cuts;
}

TEST(FrameCutter, FindsFramesAndKeepsTheBytesBetweenThem) {
    const Bytes f = mp3Frame(), p = mp3Frame(true);
    // The bytes from index 1 look like the start of a 128 kbps header. They can be told from a
    // real one just by looking 417 bytes on, where no header stands.
    const Bytes junk = {0x00, 0xFF, 0xFB, 0x90, 0x00, 0x01, 0x02}; // a false sync inside
    const Bytes garbage(100, 0xFF);                                // sync bits, no header
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<Cut> cuts;
    };
    // Offsets are running sums: 417 + 418 puts the third frame of the first case at 835. Where
    // stray bytes follow a frame, the frame's 417 bytes join them: 417 + 7 = 424, and the next
    // frame is at 834 + 424 = 1258. At the end, an unfinished frame's 200 bytes are not reported,
    // and of 5000 bytes without a frame the last six are not either.
    const Case cases[] = {
        {"frames only",
         joined({f, p, f, f}),
         {{0, 417, true}, {417, 418, true}, {835, 417, true}, {1252, 417, true}}},
        {"begun in the middle of a frame",
         joined({Bytes(f.begin() + 100, f.end()), f, f, f}),
         {{0, 317, false}, {317, 417, true}, {734, 417, true}, {1151, 417, true}}},
        // The frame before stray bytes is not followed by a header: it counts among them.
        {"stray bytes and a false sync between frames",
         joined({f, f, f, junk, f, f, f}),
         {{0, 417, true},
          {417, 417, true},
          {834, 424, false},
          {1258, 417, true},
          {1675, 417, true},
          {2092, 417, true}}},
        {"a run of 0xFF between frames",
         joined({f, f, f, garbage, f, f, f}),
         {{0, 417, true},
          {417, 417, true},
          {834, 517, false},
          {1351, 417, true},
          {1768, 417, true},
          {2185, 417, true}}},
        // The first frame needs two frames after it: a lone header in stray bytes is none.
        {"a first frame followed by stray bytes",
         joined({f, junk, f, f, f}),
         {{0, 424, false}, {424, 417, true}, {841, 417, true}, {1258, 417, true}}},
        {"an unfinished last frame is no piece",
         joined({f, f, Bytes(f.begin(), f.begin() + 200)}),
         {{0, 417, true}, {417, 417, true}}},
        {"no frame at all", Bytes(5000, 0xFF), {{0, 4994, false}}},
    };
    // One byte at a time splits each header, 61 splits headers and bodies at shifting places, and
    // 4096 delivers most cases in one piece. The cuts must not depend on it.
    for (const auto& c : cases)
        for (std::size_t step : {std::size_t(1), std::size_t(61), std::size_t(4096)})
            EXPECT_EQ(cutAll(RawKind::mp3, c.bytes, step), c.cuts) << c.name << ", step " << step;
}

TEST(FrameCutter, WaitsForTheNextHeaderBeforeItTakesAFrame) {
    const Bytes f = mp3Frame();
    const Bytes two = joined({f, f});
    // Without the end: the second frame waits for what follows it.
    EXPECT_EQ(cutAll(RawKind::mp3, joined({two, f}), 4096, false),
              (std::vector<Cut>{{0, 417, true}, {417, 417, true}}));
    // A header of another stream (MPEG-2) does not confirm a frame.
    Bytes other = mp3Frame();
    // This turns the header into one of MPEG-2. By that header the frame would be 72 * 80000 /
    // 22050 = 261 bytes long, so the two altered frames do not confirm each other at a distance of
    // 417 either, and no piece may be called a frame.
    other[1] = 0xF3;
    for (const Cut& cut : cutAll(RawKind::mp3, joined({f, other, other}), 4096))
        EXPECT_FALSE(cut.frame) << cut;
}

TEST(FrameCutter, AdtsFramesOfEveryLength) {
    // The lengths cover an ordinary frame, one with just two bytes behind its 7-byte header, and
    // one long enough to arrive in more than twenty pieces of 100 bytes.
    const Bytes a = adtsFrame(371), b = adtsFrame(9), c = adtsFrame(2048);
    EXPECT_EQ(
        cutAll(RawKind::adts, joined({Bytes{1, 2, 3}, a, b, c, a}), 100),
        (std::vector<Cut>{
            {0, 3, false}, {3, 371, true}, {374, 9, true}, {383, 2048, true}, {2431, 371, true}}));
    // A length of 0 means that no frame starts here. A frame that is nothing but its header is
    // refused.
    EXPECT_EQ(frameLengthAt(RawKind::adts, adtsFrame(7).data()), 0u); // no room for any payload
}

TEST(FrameCutter, TellsStrayBytesBeforeTheFirstFrameFromThoseBetweenFrames) {
    const Bytes f = mp3Frame();
    const Bytes junk(30, 0x00);
    // Each round has two stray runs: the 367 bytes left of a frame that was joined midway, and
    // later the third whole frame together with the 30 zero bytes after it, 447 in all.
    const Bytes bytes = joined({Bytes(f.begin() + 50, f.end()), f, f, f, junk, f, f, f});
    FrameCutter cutter(RawKind::mp3);
    std::vector<bool> strayAfterFrame;
    for (int round = 0; round < 2; ++round) { // the second time as a new connection
        cutter.add(round * 100000, bytes.data(), bytes.size());
        while (auto p = cutter.next(true))
            if (!p->frame) strayAfterFrame.push_back(p->afterFrame);
        // Forgets that frames have been seen. Without it the second round's opening bytes would
        // count as lying between frames, and the third expected value would be true.
        cutter.restart();
    }
    EXPECT_EQ(strayAfterFrame, (std::vector<bool>{false, true, false, true}));
}

TEST(FrameCutter, BytesThatDoNotFollowOnStartAfresh) {
    const Bytes f = mp3Frame();
    const Bytes all = joined({f, f, f});
    FrameCutter cutter(RawKind::mp3);
    cutter.add(0, all.data(), 900); // two frames and part of the third
    // Just one piece is taken. The second frame and 66 bytes of the third are still in the cutter
    // when the offset jumps from 900 to 10000, and neither may turn up in the cuts below.
    auto first = cutter.next();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->frame);
    cutter.add(10000, all.data(), all.size()); // a new connection: the part held is dropped
    std::vector<Cut> cuts;
    while (auto p = cutter.next(true))
        cuts.push_back({p->offset, p->size, p->frame});
    EXPECT_EQ(cuts, (std::vector<Cut>{{10000, 417, true}, {10417, 417, true}, {10834, 417, true}}));
}

// ---- ID3v2 ----------------------------------------------------------------------------------

std::uint32_t syncsafe(const std::string& s, std::size_t at) {
    // Seven bits count in each byte, the top one being kept clear so that a size cannot look like
    // MPEG sync bits. The bytes 00 00 02 01 give 2 * 128 + 1 = 257.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 7) | (static_cast<unsigned char>(s[at + i]) & 0x7f);
    return v;
}

std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    // Here all eight bits count, so 00 00 02 01 is 513. The cast matters where char is signed: a
    // byte from 0x80 up would otherwise fill the higher bits with ones.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The frames of an ID3v2.3 tag by id, their content as it stands.
std::map<std::string, std::string> framesOf(const std::string& tag) {
    // The tag must hold at least its 10-byte header. Version 2.3 writes the size of the tag with
    // seven bits to a byte but the sizes of its frames as plain numbers, hence the two readers.
    // Each step passes a 10-byte frame header and its content; should an id occur twice, the later
    // one is kept.
    std::map<std::string, std::string> frames;
    const std::size_t end = 10 + syncsafe(tag, 6);
    for (std::size_t at = 10; at + 10 <= end;) {
        const std::uint32_t size = bigEndian(tag, at + 4);
        frames[tag.substr(at, 4)] = tag.substr(at + 10, size);
        at += 10 + size;
    }
    return frames;
}

TEST(Id3v2Tag, Latin1WhereItSpellsTheTextUtf16Elsewhere) {
    const std::string tag = id3v2Tag("Beyoncé", "Кино");
    ASSERT_GE(tag.size(), 10u);
    EXPECT_EQ(tag.substr(0, 6), std::string("ID3\x03\x00\x00", 6));
    EXPECT_EQ(10 + syncsafe(tag, 6), tag.size());
    const auto frames = framesOf(tag);
    // The first byte names the encoding, 0 for Latin-1. The literal is in two parts because
    // "\x00Be" would be read as one longer hex escape, and its length is given because it starts
    // with a zero byte.
    EXPECT_EQ(frames.at("TPE1"), std::string("\x00"
                                             "Beyonc\xE9",
                                             8));
    // Encoding 1 is UTF-16 with a byte order mark; FF FE says low byte first, so "К" (U+041A) is
    // 1A 04. That makes 1 + 2 + 4 * 2 = 11 bytes.
    EXPECT_EQ(frames.at("TIT2"), std::string("\x01\xFF\xFE\x1A\x04\x38\x04\x3D\x04\x3E\x04", 11));
    // Outside the basic plane: a surrogate pair.
    EXPECT_EQ(framesOf(id3v2Tag("", "𝄞")).at("TIT2"),
              std::string("\x01\xFF\xFE\x34\xD8\x1E\xDD", 7));
    // An empty field gets no frame, and with both fields empty there is no tag at all, not a bare
    // header.
    EXPECT_FALSE(framesOf(id3v2Tag("", "Only")).contains("TPE1"));
    EXPECT_EQ(id3v2Tag("", ""), "");
}

// ---- names ----------------------------------------------------------------------------------

TEST(RecordingNames, OutsideTextBecomesOnePlainName) {
    struct Case {
        std::string text, name;
    };
    // Slashes become "_" and leading dots go, so the name can neither leave its folder nor be
    // hidden: "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd". Control
    // characters act as spaces, outer spaces are trimmed, and a byte that is not UTF-8 becomes
    // "?". The result can be empty, as for "..", and callers must expect that.
    const Case cases[] = {
        {"Radio Rock", "Radio Rock"},
        {"AC/DC - Back In Black", "AC_DC - Back In Black"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"..", ""},
        {".hidden", "hidden"},
        {"  Tab\tand\nline\x01"
         "feed\x7f ",
         "Tab and line feed"},
        {"\xC2\x85next line (C1)", "next line (C1)"},
        {"bad \xFF byte", "bad ? byte"},
        {"Кино – Группа крови", "Кино – Группа крови"},
        {"中文 日本語 한국어 العربية", "中文 日本語 한국어 العربية"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanName(c.text), c.name) << c.text;
}

TEST(RecordingNames, LongNamesAreCutBetweenCharacters) {
    const std::string cyrillic(300, 'x');
    EXPECT_EQ(cleanName(cyrillic).size(), maxNameBytes);
    std::string letters;
    for (int i = 0; i < 200; ++i)
        letters += "я";                               // two bytes each
    // The single "a" shifts the two-byte letters to odd offsets, so 1 + 127 * 2 fills the 255
    // bytes exactly.
    const std::string cut = cleanName("a" + letters); // 401 bytes
    EXPECT_EQ(cut.size(), 255u);
    EXPECT_EQ(cut, "a" + letters.substr(0, 254));
    std::string cjk;
    for (int i = 0; i < 100; ++i)
        cjk += "中"; // three bytes each
    EXPECT_EQ(cleanName(cjk).size(), 255u);
    // Three characters take 9 bytes; a fourth would need 12, so the tenth byte stays unused rather
    // than holding a piece of a character.
    EXPECT_EQ(cleanName(cjk, 10), "中中中");
}

TEST(RecordingNames, StemsNameTheTimeAndTheTitle) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 0 is January.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(recordingStem(t, "Artist - Song", 3), "2024-01-02 03-04-05 Artist - Song");
    EXPECT_EQ(recordingStem(t, "", 3), "2024-01-02 03-04-05");
    // The title is cleaned first: the slash becomes "_" and the spaces around it go. With an empty
    // title, the space after the time is dropped as well.
    EXPECT_EQ(recordingStem(t, " / ", 3), "2024-01-02 03-04-05 _");
    std::string long_;
    for (int i = 0; i < 300; ++i)
        long_ += "ж";
    const std::string stem = recordingStem(t, long_, 3);
    // The stem must leave space for the extension and for the number that a taken name gets, or
    // the finished file name could pass the limit. The check after this one makes sure the title
    // is not cut far more than needed.
    EXPECT_LE(stem.size() + std::string(".mp3").size() + takenNameRoom, maxNameBytes);
    EXPECT_GT(stem.size(), 200u);
}

TEST(RecordingNames, TitlesFromTheMetadata) {
    // The title ends at a quote followed by a semicolon, not at the first quote, which is why
    // "It's me" stays whole. If that end is missing, the rest of the text is the title.
    EXPECT_EQ(streamTitleOf("StreamTitle='Artist - Song';StreamUrl='';"), "Artist - Song");
    EXPECT_EQ(streamTitleOf("StreamTitle='It's me';"), "It's me");
    EXPECT_EQ(streamTitleOf("StreamTitle='No end"), "No end");
    EXPECT_EQ(streamTitleOf("StreamUrl='x';"), "");
    struct Case {
        std::string title, artist, song;
    };
    // The split is at the first " - ", so later ones stay in the song. Without a separator the
    // whole text is the song and the artist is empty. Both halves are trimmed and freed of control
    // characters.
    const Case cases[] = {
        {"Artist - Song", "Artist", "Song"},
        {"Song alone", "", "Song alone"},
        {"A - B - C", "A", "B - C"},
        {"  Spaced  -  Out ", "Spaced", "Out"},
        {"Ctrl\x01 - Char\nLine", "Ctrl", "Char Line"},
    };
    for (const auto& c : cases) {
        const auto parts = artistAndTitleOf(c.title);
        EXPECT_EQ(parts.artist, c.artist) << c.title;
        EXPECT_EQ(parts.title, c.song) << c.title;
    }
}

// ---- files ----------------------------------------------------------------------------------

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    // The listing also reports the folder itself and its parent, which would keep an empty folder
    // from looking empty.
    text::listFolder(folder, [&](const std::string& name) {
        if (name != "." && name != "..") names.push_back(name);
    });
    return names;
}

using radiotest::readFile;

TEST(RecordFile, NeverWritesOverAFileOrALink) {
    radiotest::TempDir dir;
    const std::string folder = dir.file("Station");
    WriteResult why;
    // The folder does not exist yet; creating the file makes it.
    auto first = RecordFile::create(folder, "2024 Song", "mp3", why);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path(), folder + "/2024 Song.mp3");
    EXPECT_EQ(first->append("first"), WriteResult::written);
    // A link where the next name would be: not followed, the name after it is taken.
    ASSERT_EQ(::symlink(dir.file("outside").c_str(), (folder + "/2024 Song (2).mp3").c_str()), 0);
    // The link's target does not exist, so a check that followed links would think the name free
    // and then write through it. The link itself has to count as taken, which moves the number
    // from 2 to 3.
    auto second = RecordFile::create(folder, "2024 Song", "mp3", why);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path(), folder + "/2024 Song (3).mp3");
    EXPECT_EQ(second->append("second"), WriteResult::written);
    // Both files are closed before they are read back, so the contents compared are final.
    first->close();
    second->close();
    EXPECT_EQ(readFile(folder + "/2024 Song.mp3"), "first");
    EXPECT_EQ(readFile(folder + "/2024 Song (3).mp3"), "second");
    // Had the link been followed, this file would now exist.
    EXPECT_FALSE(text::fileExists(dir.file("outside")));
}

TEST(RecordFile, AnEmptyFileIsNotLeftBehind) {
    radiotest::TempDir dir;
    WriteResult why;
    {
        // The inner block ends the object's life. Nothing was appended, so its destructor has to
        // remove the file that create made.
        auto file = RecordFile::create(dir.path(), "empty", "mp3", why);
        ASSERT_TRUE(file);
    }
    EXPECT_FALSE(text::fileExists(dir.file("empty.mp3")));
}

TEST(RecordFile, AFolderThatCannotBeMadeFails) {
    radiotest::TempDir dir;
    // A plain file stands where the parent folder should be. That fails for root as well, which a
    // folder without write permission would not.
    radiotest::writeFile(dir.file("plain"), "a file, not a folder");
    // Starts as the opposite of what is expected, so the check below proves that create set it.
    WriteResult why = WriteResult::written;
    EXPECT_FALSE(RecordFile::create(dir.file("plain/Station"), "x", "mp3", why));
    EXPECT_EQ(why, WriteResult::failed);
}

// ---- the music folder -----------------------------------------------------------------------

TEST(MusicFolder, ReadFromUserDirsAsXdgUserDirTellsIt) {
    struct Case {
        std::string file;
        std::optional<std::string> folder;
    };
    // The value must be in double quotes and be absolute or start with $HOME as a whole word, so
    // "$HOMEWORK/x" is refused. Outer spaces are allowed, a closing slash is dropped and a
    // backslash escapes a quote. Anything else gives no folder instead of a guess. The row with
    // the zero byte needs its length of 20, or the string would end at "/a".
    const Case cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/l/Music"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_MUSIC_DIR=\"$HOME/Музыка\"  \n",
         "/home/l/Музыка"},
        {"XDG_MUSIC_DIR=\"/srv/music/\"\n", "/srv/music"},
        {"XDG_MUSIC_DIR=\"$HOME/a\"\nXDG_MUSIC_DIR=\"$HOME/b\"\n", "/home/l/b"}, // the last wins
        {"XDG_MUSIC_DIR=\"$HOME/with \\\"quote\\\"\"\n", "/home/l/with \"quote\""},
        {"XDG_MUSIC_DIR=\"$HOME\"\n", "/home/l"},
        {"XDG_MUSIC_DIR=\"relative/music\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/unclosed\n", std::nullopt},
        {"XDG_MUSIC_DIR=$HOME/unquoted\n", std::nullopt},
        {"", std::nullopt},
        {std::string("XDG_MUSIC_DIR=\"/a\0b\"", 20), std::nullopt}, // no such path
        {"XDG_MUSIC_DIR=\"$HOME/new\nline\"\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::musicFolderIn(c.file, "/home/l"), c.folder) << c.file;
}

TEST(MusicFolder, FromTheConfigurationFolderElseHomeMusic) {
    radiotest::TempDir dir;
    const std::string config = dir.file("config"), home = dir.file("home");
    // Only the configuration folder is made. The home folder is never created, so the answers
    // below are built from the settings without asking whether the folder exists.
    ASSERT_EQ(::mkdir(config.c_str(), 0755), 0);
    // Copied into strings before the variables are changed, because the pointer that getenv
    // returns need not stay valid after setenv.
    const std::string oldConfig =
        std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(text::musicFolder(), home + "/Music");
    radiotest::writeFile(config + "/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Музыка\"\n");
    // The file was written after the first call, so this also shows that the earlier answer is not
    // kept.
    EXPECT_EQ(text::musicFolder(), home + "/Музыка");
    ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    ::setenv("HOME", oldHome.c_str(), 1);
}

} // namespace

// ---- a disk that falls behind ---------------------------------------------------------------

std::atomic<int> endsTold{0};
// The notice is the address of a plain function, which can carry no state of its own; the count is
// therefore a global, and atomic so that it can be raised from another thread.
void countEnd() {
    ++endsTold;
}

TEST(RecordingQueue, ADiskThatFallsBehindEndsTheRecordingNeverTheSource) {
    radiotest::TempDir dir;
    auto format = std::make_shared<SourceFormat>();
    format->raw = RawKind::mp3;
    // The recording is given the address of this object, so it is declared first and outlives the
    // recording.
    const std::atomic<audio::ActivityNotice> notice{&countEnd};
    auto recording = std::make_shared<Recording>(audio::RecordingSetup{dir.path(), "Station", true},
                                                 format, "StreamTitle='A - B';", &notice);
    // Its writer not started: nothing is taken from the queue, as from a disk that hangs.
    const Bytes frame = mp3Frame();
    std::int64_t offset = 0;
    // Two ways out: the recording stops accepting, which is expected, or 64 MiB have been offered,
    // which keeps the test from running forever if the queue had no bound. In that second case the
    // checks below fail.
    while (recording->accepting() && offset < 64 * 1024 * 1024) {
        recording->bytes(offset, frame.data(), frame.size()); // never waits
        // Keeps the offsets contiguous, as from one unbroken connection. The total is also the
        // measure of how much was offered before the recording gave up.
        offset += std::int64_t(frame.size());
    }
    EXPECT_FALSE(recording->accepting());
    EXPECT_EQ(recording->state(), audio::RecordingState::failed);
    // Exactly once, although the frame that overflowed the queue came after many that were
    // accepted.
    EXPECT_EQ(endsTold, 1);              // the program is told to look again
    EXPECT_LT(offset, 32 * 1024 * 1024); // it gave up at its bound
    recording->start();                  // the writer then ends at once, with nothing to write
    // Waits for the writer to finish before the folder is looked at and, at the end of the test,
    // removed.
    EXPECT_TRUE(waitForRecordingWriters(5000));
    // No song file and no "Station" folder either: giving up before the writer has run leaves
    // nothing on the disk.
    EXPECT_TRUE(filesIn(dir.path()).empty());
}
