// The settings file: what is read from given bytes, and the bytes after a save.
#include "settings.h"
#include "state.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace streamplayer {
namespace {

using testing::cp;

struct SaveCase {
    const char* name;
    std::optional<std::string> before; // nullopt: no file
    std::string after;
};

// The save that every close of a window makes.
void saveThreeValues(const std::string& volume, const std::string& path,
                     const std::string& position) {
    openSettings(settingsFileName);
    writeSetting(volumeKey(), volume);
    writeSetting(pathKey(), path);
    writeSetting(positionKey(), position);
    closeSettings();
}

const std::string threeLines = cp("Громкость = 64\r\nПуть = C:\\Music\\a.mp3\r\nПозиция = 2\r\n");

// cp1251 bytes with every byte taken as a code point and written as UTF-8.
const std::string utf8VolumeKey =
    "\xC3\x83\xC3\xB0\xC3\xAE\xC3\xAC\xC3\xAA\xC3\xAE\xC3\xB1\xC3\xB2\xC3\xBC";
const std::string utf8PathKey = "\xC3\x8F\xC3\xB3\xC3\xB2\xC3\xBC";
const std::string utf8PositionKey = "\xC3\x8F\xC3\xAE\xC3\xA7\xC3\xA8\xC3\xB6\xC3\xA8\xC3\xBF";

std::vector<SaveCase> saveCases() {
    return {
        {"missing file is created", std::nullopt, threeLines},
        {"empty file", std::string(), threeLines},
        {"values replaced in place", cp("Позиция=7\nГромкость =  10\nПуть=old\n"),
         cp("Позиция = 2\r\nГромкость = 64\r\nПуть = C:\\Music\\a.mp3\r\n")},
        {"comments, pairs and sections kept, reformatted",
         cp("  ; first comment\r\n\r\n\t other=1\n;no blank\n;  two blanks\n[Section]\n"
            "Громкость=10\nkey =\t v \t\n"),
         cp("; first comment\r\nother = 1\r\n; no blank\r\n;  two blanks\r\n"
            "Громкость = 64\r\nПуть = C:\\Music\\a.mp3\r\nПозиция = 2\r\n"
            "[Section]\r\nГромкость = 10\r\nkey = v \t\r\n")},
        {"line without equals sign", std::string("lonely  \r\n"), "lonely = \r\n" + threeLines},
        {"value with equals signs", cp("x=a=b = c\n"), "x = a=b = c\r\n" + threeLines},
        {"second pair of a key untouched", cp("Громкость = 10\r\nГромкость = 20\r\n"),
         cp("Громкость = 64\r\nГромкость = 20\r\nПуть = C:\\Music\\a.mp3\r\nПозиция = 2\r\n")},
        {"keys under a section are not the program's", cp("[S]\nГромкость = 1\nПуть = x\n"),
         threeLines + cp("[S]\r\nГромкость = 1\r\nПуть = x\r\n")},
        {"section name ends at bracket", std::string("[a]b\n[c\n"), threeLines + "[a]\r\n[c]\r\n"},
        {"Cyrillic letters keep their case", cp("громкость = 1\n"),
         cp("громкость = 1\r\n") + threeLines},
        {"CR alone ends a line", std::string("a=1\rb=2\r\r\rc=3"),
         "a = 1\r\nb = 2\r\nc = 3\r\n" + threeLines},
        {"byte-order mark alone", std::string("\xEF\xBB\xBF"),
         "\xEF\xBB\xBF\r\n" + utf8VolumeKey + " = 64\r\n" + utf8PathKey +
             " = C:\\Music\\a.mp3\r\n" + utf8PositionKey + " = 2\r\n"},
        {"byte-order mark: keys mapped byte by byte",
         "\xEF\xBB\xBF" + utf8VolumeKey + " = 70\r\n\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C = x\r\n",
         "\xEF\xBB\xBF\r\n" + utf8VolumeKey + " = 64\r\n\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C = x\r\n" +
             utf8PathKey + " = C:\\Music\\a.mp3\r\n" + utf8PositionKey + " = 2\r\n"},
    };
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { resetState(); }
    testing::TempFolder folder;
};

TEST_F(SettingsFileTest, SaveGivesExactBytes) {
    for (const auto& c : saveCases()) {
        SCOPED_TRACE(c.name);
        std::remove("vol.pcs");
        if (c.before) testing::writeFile("vol.pcs", *c.before);
        saveThreeValues("64", "C:\\Music\\a.mp3", "2");
        EXPECT_EQ(testing::readFile("vol.pcs"), c.after);
    }
}

TEST_F(SettingsFileTest, CreatedFileWithEmptyPath) {
    saveThreeValues("50", "", "-1");
    EXPECT_EQ(testing::readFile("vol.pcs"), cp("Громкость = 50\r\nПуть = \r\nПозиция = -1\r\n"));
    openSettings(settingsFileName);
    EXPECT_EQ(readSetting(pathKey(), missingValue()), "");
    closeSettings();
}

struct ReadCase {
    const char* name;
    std::string content;
    std::string key;
    std::string expected;
};

TEST_F(SettingsFileTest, ReadsValues) {
    const std::string none = cp("Нет");
    const std::vector<ReadCase> cases = {
        {"plain", cp("Громкость = 70\r\n"), volumeKey(), "70"},
        {"blanks and tabs around", cp("Громкость =\t 70 \t\r\n"), volumeKey(), "70"},
        {"equals signs in the value", cp("Путь=C:\\a=b.mp3\n"), pathKey(), "C:\\a=b.mp3"},
        {"key with trailing blanks", cp("Путь \t= x\n"), pathKey(), "x"},
        {"first of two", cp("Громкость = 1\nГромкость = 2\n"), volumeKey(), "1"},
        {"empty file", "", volumeKey(), none},
        {"missing key", cp("Путь = x\n"), volumeKey(), none},
        {"only under a section", cp("[s]\nГромкость = 1\n"), volumeKey(), none},
        {"comment is no pair", cp(";Громкость = 1\n"), volumeKey(), none},
        {"ASCII letters in either case", "SomeKey = v\n", "sOMEkEY", "v"},
        {"empty value", cp("Путь =\n"), pathKey(), ""},
        {"ordinary UTF-8 does not match", "\xEF\xBB\xBF\xD0\x9F\xD1\x83\xD1\x82\xD1\x8C = x\n",
         pathKey(), none},
        {"UTF-8 value mapped back", "\xEF\xBB\xBF" + utf8PathKey + " = C:\\\xC3\xA9.mp3\n",
         pathKey(), "C:\\\xE9.mp3"},
        {"UTF-8 value beyond U+00FF", "\xEF\xBB\xBF" + utf8PathKey + " = \xD0\x9F\n", pathKey(),
         ""},
        {"UTF-8 value malformed", "\xEF\xBB\xBF" + utf8PathKey + " = a\xC3\n", pathKey(), ""},
        {"mark is not part of the first key", "\xEF\xBB\xBFkey = v\n", "key", "v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeFile("vol.pcs", c.content);
        ASSERT_TRUE(openSettings(settingsFileName));
        EXPECT_EQ(readSetting(c.key, none), c.expected);
        closeSettings();
    }
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndNoFile) {
    EXPECT_FALSE(openSettings(settingsFileName));
    EXPECT_EQ(readSetting(volumeKey(), "d"), "d");
    closeSettings();
    EXPECT_FALSE(testing::exists("vol.pcs"));
}

TEST_F(SettingsFileTest, NothingWrittenWhenUnchanged) {
    const std::string content = cp("  Громкость=70\n\n;x\n");
    testing::writeFile("vol.pcs", content);
    ASSERT_TRUE(openSettings(settingsFileName));
    EXPECT_EQ(readSetting(volumeKey(), "d"), "70");
    closeSettings();
    EXPECT_EQ(testing::readFile("vol.pcs"), content);
}

TEST_F(SettingsFileTest, WriteTakesTheGivenKeyForm) {
    testing::writeFile("vol.pcs", "key = 1\nother = 2\n");
    openSettings(settingsFileName);
    writeSetting("KEY", "3");
    closeSettings();
    EXPECT_EQ(testing::readFile("vol.pcs"), "KEY = 3\r\nother = 2\r\n");
}

TEST_F(SettingsFileTest, ReadOnlyFileKeepsItsContent) {
    const std::string content = cp("Громкость = 70\n");
    testing::writeFile("vol.pcs", content);
    ASSERT_EQ(chmod("vol.pcs", 0444), 0);
    ASSERT_TRUE(openSettings(settingsFileName));
    EXPECT_EQ(readSetting(volumeKey(), "d"), "70");
    closeSettings();
    saveThreeValues("64", "x", "1");
    EXPECT_EQ(testing::readFile("vol.pcs"), content);
}

TEST_F(SettingsFileTest, SaveLeavesNoTemporaryFileBehind) {
    saveThreeValues("64", "x", "1");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFileTest, OpeningAgainClosesAndSavesTheFirst) {
    openSettings("first.pcs");
    writeSetting("a", "1");
    openSettings("second.pcs");
    closeSettings();
    EXPECT_EQ(testing::readFile("first.pcs"), "a = 1\r\n");
    EXPECT_FALSE(testing::exists("second.pcs"));
}

// What lies at the file's name, as a later look finds it: type, size and first bytes.
struct FileLook {
    std::filesystem::file_type type;
    std::uintmax_t size;
    std::string head;
    bool operator==(const FileLook&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const FileLook& l) {
        return out << "type " << int(l.type) << ", " << l.size << " bytes";
    }
};

FileLook look(const std::string& path) {
    namespace fs = std::filesystem;
    const auto type = fs::symlink_status(path).type();
    std::string head;
    std::uintmax_t size = 0;
    if (type == fs::file_type::regular) {
        size = fs::file_size(path);
        const int fd = ::open(path.c_str(), O_RDONLY);
        head.resize(64);
        head.resize(std::size_t(std::max<ssize_t>(0, ::read(fd, head.data(), head.size()))));
        ::close(fd);
    }
    return {type, size, head};
}

// A file of this size that starts with the given bytes and holds zeros after them.
void writeSparse(const std::string& path, std::string_view start, off_t size) {
    testing::writeFile(path, start);
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

// Files at the settings name that are not a settings file: none is waited on or read, each
// gives the defaults, and the save at close leaves it as it was.
TEST_F(SettingsFileTest, WhatIsNoSettingsFileIsNeitherReadNorReplaced) {
    const std::string pairs = cp("Громкость = 70\r\n");
    const struct {
        const char* name;
        void (*make)(const std::string& pairs);
    } cases[] = {
        {"FIFO", [](const std::string&) { ASSERT_EQ(::mkfifo("vol.pcs", 0644), 0); }},
        {"link to a device",
         [](const std::string&) { std::filesystem::create_symlink("/dev/null", "vol.pcs"); }},
        {"sparse, one byte over the bound",
         [](const std::string& p) { writeSparse("vol.pcs", p, maxSettingsBytes + 1); }},
        {"many short pairs over the bound",
         [](const std::string& p) {
             std::string many;
             while (many.size() <= maxSettingsBytes)
                 many += p;
             testing::writeFile("vol.pcs", many);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("vol.pcs");
        c.make(pairs);
        const FileLook before = look("vol.pcs");
        {
            testing::FifoWatchdog watchdog("vol.pcs");
            EXPECT_FALSE(openSettings(settingsFileName));
            EXPECT_EQ(readSetting(volumeKey(), "d"), "d");
            closeSettings();
            saveThreeValues("64", "x", "1");
            EXPECT_FALSE(watchdog.hadToRelease()) << "waited on the FIFO";
        }
        EXPECT_EQ(look("vol.pcs"), before);
    }
}

TEST_F(SettingsFileTest, FileOfExactlyTheBoundIsRead) {
    const std::string first = cp("Громкость = 70\r\n");
    std::string content = first;
    while (content.size() + 3 <= maxSettingsBytes)
        content += ";\r\n";
    content.append(maxSettingsBytes - content.size(), 'x');
    ASSERT_EQ(content.size(), maxSettingsBytes);
    testing::writeFile("vol.pcs", content);
    ASSERT_TRUE(openSettings(settingsFileName));
    EXPECT_EQ(readSetting(volumeKey(), "d"), "70");
    closeSettings();
}

TEST_F(SettingsFileTest, SaveKeepsWhatTheFileIs) {
    namespace fs = std::filesystem;
    // A private file stays private.
    testing::writeFile("vol.pcs", threeLines);
    ASSERT_EQ(::chmod("vol.pcs", 0600), 0);
    saveThreeValues("10", "y", "0");
    EXPECT_EQ(fs::status("vol.pcs").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testing::readFile("vol.pcs"), cp("Громкость = 10\r\nПуть = y\r\nПозиция = 0\r\n"));

    // A link stays a link, and its target gets the new content.
    fs::remove("vol.pcs");
    fs::create_directory("kept");
    testing::writeFile("kept/vol.pcs", threeLines);
    fs::create_symlink("kept/vol.pcs", "vol.pcs");
    saveThreeValues("20", "z", "3");
    EXPECT_TRUE(fs::is_symlink("vol.pcs"));
    EXPECT_EQ(testing::readFile("kept/vol.pcs"),
              cp("Громкость = 20\r\nПуть = z\r\nПозиция = 3\r\n"));

    // A temporary left by a killed save is gone after the next one.
    testing::writeFile("kept/vol.pcs.new~", "half");
    saveThreeValues("30", "z", "3");
    EXPECT_FALSE(fs::exists("kept/vol.pcs.new~"));
    EXPECT_EQ(testing::readFile("vol.pcs"), cp("Громкость = 30\r\nПуть = z\r\nПозиция = 3\r\n"));
}

TEST(SettingsKeys, MatchIgnoresOnlyAsciiCase) {
    EXPECT_TRUE(settingsKeysMatch("Volume", "vOLUME"));
    EXPECT_FALSE(settingsKeysMatch("Volume", "Volume "));
    EXPECT_FALSE(settingsKeysMatch(cp("Громкость"), cp("громкость")));
    EXPECT_FALSE(settingsKeysMatch("\xC0", "\xE0"));
}

TEST(SettingsKeys, ByteMappingRoundTrips) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(utf8ToBytes(bytesToUtf8(all)), all);
    EXPECT_EQ(bytesToUtf8("\xCD\xE5\xF2"), "\xC3\x8D\xC3\xA5\xC3\xB2");
}

} // namespace
} // namespace streamplayer
