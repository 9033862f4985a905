#include "text/characters.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "text/station_address.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace text;

TEST(Cp1251, EveryByteRoundTripsThroughUnicode) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = cp1251ToCodePoint(static_cast<unsigned char>(b));
        EXPECT_TRUE(seen.insert(c).second) << "two bytes share U+" << std::hex << unsigned(c);
        EXPECT_EQ(codePointToCp1251(c), b);
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(one)), one);
    }
}

TEST(Cp1251, KnownCharacters) {
    EXPECT_EQ(cp("Громкость"), "\xC3\xF0\xEE\xEC\xEA\xEE\xF1\xF2\xFC");
    EXPECT_EQ(cp("Нет"), "\xCD\xE5\xF2");
    EXPECT_EQ(unsigned(cp1251ToCodePoint(0x98)), 0x98u);   // the one byte cp1251 leaves unassigned
    EXPECT_EQ(unsigned(cp1251ToCodePoint(0xA8)), 0x401u);  // Ё
    EXPECT_EQ(unsigned(cp1251ToCodePoint(0xB9)), 0x2116u); // №
    EXPECT_EQ(unsigned(cp1251ToCodePoint(0x88)), 0x20ACu); // €
    EXPECT_EQ(cp1251ToUtf8("\xCF\xF3\xF2\xFC"), "Путь");
}

TEST(Cp1251, CharactersWithoutAByteBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToCp1251("a\xE2\x82\xAC"), "a\x88");  // € exists
    EXPECT_EQ(utf8ToCp1251("日本"), "??");              // CJK does not
    EXPECT_EQ(utf8ToCp1251("\xF0\x9F\x8E\xB5x"), "?x"); // emoji
    EXPECT_EQ(utf8ToCp1251("\xC3"), "?");               // truncated sequence
    EXPECT_EQ(utf8ToCp1251("\xC0\x80"), "??");          // overlong NUL
    EXPECT_EQ(utf8ToCp1251("\xED\xA0\x80"), "???");     // surrogate
}

TEST(Cp1251, NonAsciiUtf8Detection) {
    EXPECT_TRUE(isNonAsciiUtf8("Кино"));
    EXPECT_FALSE(isNonAsciiUtf8("plain ascii"));
    EXPECT_FALSE(isNonAsciiUtf8("\xCA\xE8\xED\xEE")); // cp1251 bytes are not UTF-8
}

// What the files of cp1251 format store: today's bytes where cp1251 spells the text, the UTF-8
// itself where it cannot, and each reads back to the text it was.
TEST(StoredText, Cp1251WhereItSpellsTheTextElseUtf8AndBackTheSame) {
    const struct {
        std::string text, stored;
    } cases[] = {
        {"", ""},
        {"C:\\Music\\a.mp3", "C:\\Music\\a.mp3"},
        {"/музыка/песня.mp3", "/\xEC\xF3\xE7\xFB\xEA\xE0/\xEF\xE5\xF1\xED\xFF.mp3"},
        {"a\u0098b €", "a\x98"
                       "b \x88"}, // every cp1251 byte has its character
        {"/Música ☃/café.mp3", "/Música ☃/café.mp3"},
        {"/日本/歌.mp3", "/日本/歌.mp3"},
        {"/Ελληνικά/مرحبا", "/Ελληνικά/مرحبا"},
        {"http://127.0.0.1/ß?", "http://127.0.0.1/ß?"}, // a real "?" is no missing character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedText(c.text), c.stored) << c.text;
        EXPECT_EQ(textOfStored(c.stored), c.text) << c.text;
    }
    // Older files: cp1251 as ever, also bytes that happen to be UTF-8 of a Cyrillic text.
    EXPECT_EQ(textOfStored("\xCF\xF3\xF2\xFC"), "Путь");
    EXPECT_EQ(textOfStored("\xD0\x9F\xD1\x83"), "Рџ\u0421\u0453");
    EXPECT_EQ(textOfStored(std::string("\xFF\x00", 2)), std::string("я\0", 3));
}

TEST(Characters, CountsAndCutsWholeCharacters) {
    EXPECT_EQ(characterCount("Beyoncé 日本"), 10u);
    EXPECT_EQ(firstCharacters("Beyoncé 日本", 7), "Beyoncé");
    EXPECT_EQ(firstCharacters("日本の歌", 2), "日本");
    EXPECT_EQ(firstCharacters("ab", 5), "ab");
    EXPECT_EQ(firstCharacters("a\xE6\x97", 2), "a\xE6"); // a malformed byte is one
    EXPECT_EQ(wellFormedUtf8("a\xE6\x97 é \xFF"), "a?? é ?");
    EXPECT_EQ(textOfUnknownEncoding("Sigur Rós"), "Sigur Rós");
    EXPECT_EQ(textOfUnknownEncoding("\xCA\xE8\xED\xEE"), "Кино");
}

TEST(Characters, OnlyAsciiLettersChangeCase) {
    EXPECT_EQ(asciiLowered("HTTP://Host/\xC0\xDF"), "http://host/\xC0\xDF"); // cp1251 "АЯ" stays
    EXPECT_TRUE(equalNoCase("Volume", "vOLUME"));
    EXPECT_FALSE(equalNoCase("Volume", "Volumes"));
    EXPECT_FALSE(equalNoCase("\xC0", "\xE0")); // cp1251 "А" and "а" are not ASCII
    EXPECT_TRUE(startsWithNoCase("[Playlist]\nFile1=", "[playlist]"));
    EXPECT_FALSE(startsWithNoCase("[Play", "[playlist]"));
}

TEST(Characters, TrimmingTakesTheBlanksItIsGiven) {
    struct Case {
        std::string_view in, blanks, left, right, both;
    };
    const Case cases[] = {
        {" \t\r\n\f\va b\v", whiteSpace, "a b\v", " \t\r\n\f\va b", "a b"},
        {" \ta\r\n", " \t", "a\r\n", " \ta\r\n", "a\r\n"},
        {"\t \t", " \t", "", "", ""},
        {"", whiteSpace, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimmedLeft(c.in, c.blanks), c.left);
        EXPECT_EQ(trimmedRight(c.in, c.blanks), c.right);
        EXPECT_EQ(trimmed(c.in, c.blanks), c.both);
    }
}

TEST(Characters, Utf8OfEachLength) {
    std::string out;
    for (const char32_t c : {U'A', U'\u00E9', U'\u0416', U'\u20AC', U'\U0001F3B5'})
        appendUtf8(out, c);
    EXPECT_EQ(out, "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x8E\xB5");
}

TEST(StationAddress, PortOnlyWhenGiven) {
    EXPECT_EQ(stationAddress("http", "radio.example", "8000", "/live"),
              "http://radio.example:8000/live");
    EXPECT_EQ(stationAddress("mms", "radio.example", "", "/europa?WMContentBitrate=150000"),
              "mms://radio.example/europa?WMContentBitrate=150000");
    EXPECT_EQ(stationAddress("http", "radio.example", "8020", ""), "http://radio.example:8020");
}

class NativeFiles : public ::testing::Test {
  protected:
    radiotest::TempDir temp;
    std::filesystem::path dir{temp.path()};
    std::string folder = temp.path() + "/";
};

TEST_F(NativeFiles, CyrillicNamesAreUtf8OnDisk) {
    const std::string name = folder + std::string("список.txt");
    ASSERT_TRUE(replaceFile(name, "abc\r\n"));
    EXPECT_TRUE(std::filesystem::exists(dir / "список.txt"));
    EXPECT_EQ(readWholeFile(name).value(), "abc\r\n");
    std::set<std::string> names;
    ASSERT_TRUE(listFolder(folder, [&](const std::string& n) { names.insert(n); }));
    EXPECT_TRUE(names.count(std::string("список.txt")));
    EXPECT_TRUE(names.count("."));
    EXPECT_TRUE(removeFile(name));
    EXPECT_FALSE(fileExists(name));
    EXPECT_FALSE(removeFile(name));
}

TEST_F(NativeFiles, ReplaceLeavesNoTemporaryAndFailsCleanly) {
    const std::string name = folder + "vol.pcs";
    ASSERT_TRUE(replaceFile(name, "old"));
    ASSERT_TRUE(replaceFile(name, "new content"));
    EXPECT_EQ(readWholeFile(name).value(), "new content");
    int count = 0;
    listFolder(folder, [&](const std::string&) { ++count; });
    EXPECT_EQ(count, 3); // ".", "..", vol.pcs
    EXPECT_FALSE(replaceFile(folder + "missing/x", "y"));
    EXPECT_FALSE(readWholeFile(folder + "missing/x"));
    EXPECT_FALSE(readWholeFile(folder)); // a folder is not a file
    EXPECT_FALSE(listFolder(folder + "missing", [](const std::string&) {}));
}

namespace {

mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode;
}

std::string contentOf(const std::filesystem::path& p) {
    return readWholeFile(std::string(p.string())).value_or("<unreadable>");
}

void makeFile(const std::filesystem::path& p, std::string_view content) {
    ASSERT_TRUE(replaceFile(std::string(p.string()), content)) << p;
}

// A file of this size that holds no data blocks.
void makeSparse(const std::filesystem::path& p, off_t size) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

} // namespace

TEST_F(NativeFiles, ReplaceKeepsTheModeOfTheFile) {
    for (const mode_t mode : {0600, 0640, 0664, 0200}) {
        SCOPED_TRACE(mode);
        const auto p = dir / "vol.pcs";
        makeFile(p, "old");
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        ASSERT_TRUE(replaceFile(folder + "vol.pcs", "new"));
        EXPECT_EQ(modeOf(p) & 07777, mode);
        EXPECT_EQ(contentOf(p), "new");
        std::filesystem::remove(p);
    }
    // A new file: 0644 less the umask.
    const mode_t mask = ::umask(027);
    ASSERT_TRUE(replaceFile(folder + "fresh", "x"));
    ::umask(mask);
    EXPECT_EQ(modeOf(dir / "fresh") & 07777, 0640u);
}

// Root may write any file, so only the mode bits can say the file is meant to stay as it is.
TEST_F(NativeFiles, ReadOnlyFileIsNotReplaced) {
    for (const mode_t mode : {0444, 0400, 0000}) {
        SCOPED_TRACE(mode);
        const auto p = dir / "список.txt";
        makeFile(p, "keep me");
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        EXPECT_FALSE(replaceFile(folder + std::string("список.txt"), "new"));
        EXPECT_EQ(lastReplaceFailure(), FileFailure::readOnly);
        EXPECT_EQ(modeOf(p) & 07777, mode);
        ::chmod(p.c_str(), 0600);
        EXPECT_EQ(contentOf(p), "keep me");
        EXPECT_FALSE(std::filesystem::exists(dir / "список.txt.new~"));
        std::filesystem::remove(p);
    }
    ASSERT_TRUE(replaceFile(folder + "other", "x"));
    EXPECT_EQ(lastReplaceFailure(), FileFailure::none);
}

TEST_F(NativeFiles, ReplaceWritesThroughLinks) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "real" / "deep");
    makeFile(dir / "real" / "deep" / "target.txt", "old");
    ASSERT_EQ(::chmod((dir / "real" / "deep" / "target.txt").c_str(), 0600), 0);
    // A chain: absolute link -> relative link in another folder -> the file.
    fs::create_symlink("deep/target.txt", dir / "real" / "relative");
    fs::create_symlink(dir / "real" / "relative", dir / "список.txt");
    ASSERT_TRUE(replaceFile(folder + std::string("список.txt"), "new content"));
    EXPECT_TRUE(fs::is_symlink(dir / "список.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "real" / "relative"));
    EXPECT_EQ(contentOf(dir / "real" / "deep" / "target.txt"), "new content");
    EXPECT_EQ(modeOf(dir / "real" / "deep" / "target.txt") & 07777, 0600u);
    // The temporary lived beside the target and is gone.
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.insert(e.path().lexically_relative(dir).string());
    EXPECT_EQ(names, (std::set<std::string>{"список.txt", "real", "real/relative", "real/deep",
                                            "real/deep/target.txt"}));

    // A dangling link gets its target created.
    fs::create_symlink("made.txt", dir / "dangling");
    ASSERT_TRUE(replaceFile(folder + "dangling", "made"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(contentOf(dir / "made.txt"), "made");

    // A loop is a failure, nothing written.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    EXPECT_FALSE(replaceFile(folder + "loop1", "x"));
    EXPECT_EQ(lastReplaceFailure(), FileFailure::other);
    EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
}

TEST_F(NativeFiles, StaleTemporaryIsRemovedNeverFollowed) {
    namespace fs = std::filesystem;
    // Left by a save that was killed: a plain file, and a link somebody planted there.
    makeFile(dir / "vol.pcs.new~", std::string(100000, 'x'));
    ASSERT_TRUE(replaceFile(folder + "vol.pcs", "fresh"));
    EXPECT_EQ(contentOf(dir / "vol.pcs"), "fresh");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "vol.pcs.new~")));

    makeFile(dir / "victim", "untouched");
    fs::create_symlink(dir / "victim", dir / "vol.pcs.new~");
    ASSERT_TRUE(replaceFile(folder + "vol.pcs", "second"));
    EXPECT_EQ(contentOf(dir / "vol.pcs"), "second");
    EXPECT_EQ(contentOf(dir / "victim"), "untouched");
    EXPECT_FALSE(fs::is_symlink(dir / "vol.pcs"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "vol.pcs.new~")));
}

TEST_F(NativeFiles, OnlyRegularFilesAreReplaced) {
    namespace fs = std::filesystem;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", dir / "device");
    fs::create_directory(dir / "folder");
    for (const char* name : {"fifo", "device", "folder"}) {
        SCOPED_TRACE(name);
        const auto before = modeOf(dir / name);
        EXPECT_FALSE(replaceFile(folder + name, "x"));
        EXPECT_NE(lastReplaceFailure(), FileFailure::none);
        EXPECT_EQ(modeOf(dir / name), before);
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Reading anything but a regular file refuses at once; a FIFO without a writer would
// otherwise wait for ever.
TEST_F(NativeFiles, ReadRefusesWhatIsNotARegularFile) {
    namespace fs = std::filesystem;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_symlink(dir / "fifo", dir / "fifo-link");
    fs::create_symlink("/dev/null", dir / "null-link");
    for (const char* name : {"fifo", "fifo-link", "null-link"}) {
        SCOPED_TRACE(name);
        auto read = std::async(std::launch::async, [&] { return readWholeFile(folder + name); });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits on a FIFO";
            // Releases the blocked open so that the test can end.
            const int writer = ::open((dir / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        EXPECT_FALSE(read.get());
    }
}

TEST_F(NativeFiles, MakeFoldersMakesEachFolderAlongThePath) {
    const std::string nested = folder + std::string("Музыка") + "/a/b/";
    EXPECT_TRUE(makeFolders(nested));
    EXPECT_TRUE(isDirectory(nested));
    EXPECT_TRUE(makeFolders(nested)); // there already
    EXPECT_TRUE(folderIsWritable(nested));
    ASSERT_TRUE(replaceFile(folder + "file", "x"));
    EXPECT_FALSE(makeFolders(folder + "file/below/"));
}

TEST_F(NativeFiles, ReadStopsAtTheBound) {
    constexpr std::size_t bound = 1024 * 1024;
    const struct {
        off_t size;
        bool read;
    } cases[] = {{0, true}, {bound, true}, {bound + 1, false}, {off_t(1) << 40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        makeSparse(dir / "sparse", c.size);
        const auto content = readWholeFile(folder + "sparse", bound);
        ASSERT_EQ(content.has_value(), c.read);
        if (content) {
            EXPECT_EQ(content->size(), std::size_t(c.size));
        }
    }
    // Without a bound a file is read whole, however large.
    makeSparse(dir / "sparse", 3 * bound);
    EXPECT_EQ(readWholeFile(folder + "sparse").value_or("").size(), 3 * bound);
}

TEST_F(NativeFiles, ReadSaysWhyAFileWasNotRead) {
    using Result = WholeFile::Result;
    constexpr std::size_t bound = 1024 * 1024;
    makeSparse(dir / "at-bound", bound);
    makeSparse(dir / "over", bound + 1);
    makeSparse(dir / "huge", off_t(300) << 20);
    makeFile(dir / "small", "abc");
    makeFile(dir / "locked", "abc");
    ::chmod((dir / "locked").c_str(), 0);
    const bool root = ::geteuid() == 0; // root reads a file without read bits
    const struct {
        const char* name;
        Result result;
        std::size_t size;
    } cases[] = {
        {"small", Result::read, 3},
        {"at-bound", Result::read, bound},
        {"over", Result::tooLarge, 0},
        {"huge", Result::tooLarge, 0},
        {"missing", Result::missing, 0},
        {"missing/below", Result::missing, 0},
        {"small/below", Result::unreadable, 0}, // a file is no folder
        {".", Result::unreadable, 0},
        {"locked", root ? Result::read : Result::unreadable, root ? 3u : 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile file = readFileUpTo(folder + c.name, bound);
        EXPECT_EQ(file.result, c.result);
        EXPECT_EQ(file.content.size(), c.size);
    }
}

// A small tmpfs of our own shows a full disk and a read-only file system for real; where
// mounting is not allowed the test is skipped.
class SmallFileSystem : public NativeFiles {
  protected:
    void SetUp() override {
        NativeFiles::SetUp();
        mountPoint = dir / "mnt";
        std::filesystem::create_directory(mountPoint);
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted = true;
        inside = std::string(mountPoint.string()) + "/";
    }
    void TearDown() override {
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
        NativeFiles::TearDown();
    }
    // Takes every free block.
    void fill() {
        const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    std::filesystem::path mountPoint;
    std::string inside;
    bool mounted = false;
};

TEST_F(SmallFileSystem, FullDiskKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(replaceFile(inside + std::string("список.txt"), "old list"));
    fill();
    EXPECT_FALSE(replaceFile(inside + std::string("список.txt"), std::string(32768, 'n')));
    EXPECT_EQ(lastReplaceFailure(), FileFailure::diskFull);
    EXPECT_EQ(contentOf(mountPoint / "список.txt"), "old list");
    EXPECT_FALSE(std::filesystem::exists(mountPoint / "список.txt.new~"));
}

TEST_F(SmallFileSystem, ReadOnlyFileSystemSaysSo) {
    ASSERT_TRUE(replaceFile(inside + "vol.pcs", "old"));
    ASSERT_EQ(::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    EXPECT_FALSE(replaceFile(inside + "vol.pcs", "new"));
    EXPECT_EQ(lastReplaceFailure(), FileFailure::readOnly);
    EXPECT_FALSE(replaceFile(inside + "fresh", "new"));
    EXPECT_EQ(lastReplaceFailure(), FileFailure::readOnly);
    EXPECT_EQ(contentOf(mountPoint / "vol.pcs"), "old");
}
