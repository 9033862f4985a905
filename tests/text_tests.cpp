#include "text/cp1251.h"
#include "text/native_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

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

class NativeFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("text_tests_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        folder = fromNativePath(dir.string()) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string folder;
};

TEST_F(NativeFiles, CyrillicNamesAreUtf8OnDisk) {
    const std::string name = folder + cp("список.txt");
    ASSERT_TRUE(replaceFile(name, "abc\r\n"));
    EXPECT_TRUE(std::filesystem::exists(dir / "список.txt"));
    EXPECT_EQ(readWholeFile(name).value(), "abc\r\n");
    std::set<std::string> names;
    ASSERT_TRUE(listFolder(folder, [&](const std::string& n) { names.insert(n); }));
    EXPECT_TRUE(names.count(cp("список.txt")));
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
