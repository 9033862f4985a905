// Hostile settings files through the player's own reads and saves: nothing that was in the
// file is lost, the three values come back as written, and a file that cannot be replaced
// keeps its content.
#include "settings.h"
#include "settings_oracle.h"

#include "hostile_media.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "text/cp1251.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace streamplayer {
namespace {

using reliability::randomBytes;

using reliability::expectedAfterSave;
using reliability::expectSameDocument;
using reliability::Pair;

using radiotest::readFile;

struct HostileSettings {
    const char* name;
    std::string bytes;
};

std::string manyPairs(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return lines;
}

// Read and saved whole: every one stays below the size bound also once saved.
std::vector<HostileSettings> hostileSettingsFiles() {
    const std::string nearlyTheBound(maxSettingsBytes - 4096, 'x');
    return {
        {"binary garbage", randomBytes(64 * 1024, 7)},
        {"binary garbage after the mark", "\xEF\xBB\xBF" + randomBytes(64 * 1024, 8)},
        {"zero bytes inside",
         std::string("a=1\0b\r\n\0\0=\0\r\n", 14) + text::cp("Путь = ") + std::string("a\0b", 3)},
        {"a line of nearly 1 MB", nearlyTheBound},
        {"a value of nearly 1 MB", text::cp("Путь = ") + nearlyTheBound + "\r\n"},
        {"a comment of nearly 1 MB", ";" + nearlyTheBound},
        {"lone CRs", text::cp("Громкость = 70\rПуть = C:\\a.mp3\r\rПозиция = 3\r")},
        {"the mark alone", "\xEF\xBB\xBF"},
        {"the mark and lone CRs", "\xEF\xBB\xBF\r\r\ra=1\r"},
        {"line breaks only", "\r\n\r\r\n\n\n\r"},
        {"blanks and tabs only", " \t \r\n\t\t\n   "},
        {"50,000 pairs", manyPairs(50000)},
        {"half a UTF-8 key", "\xEF\xBB\xBF\xC3 = 1\r\n\xC3\x83\xC3"},
    };
}

// Larger than any settings file: not read, and not replaced.
std::vector<HostileSettings> oversizedSettingsFiles() {
    const std::string tenMegabytes(10 * 1024 * 1024, 'x');
    return {
        {"a 10 MB line", tenMegabytes},
        {"a 10 MB value", text::cp("Путь = ") + tenMegabytes + "\r\n"},
        {"a 10 MB comment", ";" + tenMegabytes},
        {"100,000 pairs", manyPairs(100000)},
        {"one byte over the bound", std::string(maxSettingsBytes + 1, 'x')},
    };
}

const std::vector<Pair>& programWrites() {
    static const std::vector<Pair> writes = {
        {volumeKey(), "64"},
        {pathKey(), text::cp("/музыка/песня.mp3")},
        {positionKey(), "2"},
    };
    return writes;
}

class HostileSettingsFile : public ::testing::Test {
  protected:
    void TearDown() override { closeSettings(); }
    radiotest::TempDir dir;
    const std::string name = dir.file("vol.pcs");
};

TEST_F(HostileSettingsFile, ReadSavedAndReadAgainWithNothingLost) {
    for (const auto& c : hostileSettingsFiles()) {
        SCOPED_TRACE(c.name);
        radiotest::writeFile(name, c.bytes);
        const SettingsDocument before = parseSettings(c.bytes);

        ASSERT_TRUE(openSettings(name));
        for (const auto& [key, value] : programWrites())
            (void)readSetting(key, missingValue());
        closeSettings();
        EXPECT_EQ(readFile(name), c.bytes) << "a read alone must not rewrite the file";

        openSettings(name);
        for (const auto& [key, value] : programWrites())
            writeSetting(key, value);
        closeSettings();
        expectSameDocument(parseSettings(readFile(name)),
                           expectedAfterSave(before, programWrites()));

        ASSERT_TRUE(openSettings(name));
        for (const auto& [key, value] : programWrites())
            EXPECT_EQ(readSetting(key, missingValue()), value);
        closeSettings();
    }
}

TEST_F(HostileSettingsFile, AnOversizedFileGivesTheDefaultsAndKeepsEveryByte) {
    for (const auto& c : oversizedSettingsFiles()) {
        SCOPED_TRACE(c.name);
        radiotest::writeFile(name, c.bytes);
        EXPECT_FALSE(openSettings(name));
        for (const auto& [key, value] : programWrites()) {
            EXPECT_EQ(readSetting(key, missingValue()), missingValue());
            writeSetting(key, value);
        }
        closeSettings();
        EXPECT_TRUE(readFile(name) == c.bytes) << "the save replaced a file it never read";
    }
}

TEST_F(HostileSettingsFile, AFolderInItsPlaceIsLeftAlone) {
    std::filesystem::create_directory(name);
    radiotest::writeFile(name + "/inside", "kept");
    EXPECT_FALSE(openSettings(name));
    EXPECT_EQ(readSetting(volumeKey(), missingValue()), missingValue());
    writeSetting(volumeKey(), "64");
    closeSettings();
    EXPECT_TRUE(std::filesystem::is_directory(name));
    EXPECT_EQ(readFile(name + "/inside"), "kept");
}

TEST_F(HostileSettingsFile, AReadOnlyHostileFileKeepsEveryByte) {
    const std::string bytes = randomBytes(4096, 9);
    radiotest::writeFile(name, bytes);
    std::filesystem::permissions(name, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read);
    openSettings(name);
    writeSetting(volumeKey(), "64");
    closeSettings();
    EXPECT_EQ(readFile(name), bytes);
}

// A plain file whose first key begins with the UTF-8 mark behind a blank (an editor that
// glued two files together) is saved with the mark at the very start. The next read takes the
// file as UTF-8, and the volume just saved in plain cp1251 is no longer found: the player
// starts silent once and adds a second set of pairs.
TEST_F(HostileSettingsFile, AMarkInsideTheFirstLineStaysPlain) {
    radiotest::writeFile(name, " \xEF\xBB\xBFother=1\r\n");
    openSettings(name);
    for (const auto& [key, value] : programWrites())
        writeSetting(key, value);
    closeSettings();
    ASSERT_TRUE(openSettings(name));
    for (const auto& [key, value] : programWrites())
        EXPECT_EQ(readSetting(key, missingValue()), value);
    EXPECT_EQ(readSetting("\xEF\xBB\xBFother", missingValue()), "1");
    closeSettings();
}

} // namespace
} // namespace streamplayer
