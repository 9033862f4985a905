// The web player's pure parts: page bytes, line rejoining, addresses, the program folder and
// the stored volume.
#include "folder.h"
#include "listwindow.h"
#include "page.h"
#include "played_station.h"
#include "store/program_settings.h"
#include "support.h"
#include "support/player_page.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "volume.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace webplayer {
namespace {

using testing::TempFolder;

const std::string& head = radiotest::pageHead;
const std::string& object = radiotest::pageObject;
const std::string& params = radiotest::pageParams;
const std::string& tail = radiotest::pageTail;

// The text is compared first and the lengths are pinned separately, so a change made to both the
// program and the shared expected lines still shows up.
TEST(PlayerPage, FixedLinesHaveTheirLengths) {
    const PageLines lines = fixedPageLines();
    EXPECT_EQ(lines.head, head);
    EXPECT_EQ(lines.object, object);
    EXPECT_EQ(lines.params, params);
    EXPECT_EQ(lines.tail, tail);
    EXPECT_EQ(lines.head.size(), 157u);
    EXPECT_EQ(lines.object.size(), 85u);
    EXPECT_EQ(lines.params.size(), 70u);
    EXPECT_EQ(lines.tail.size(), 24u);
}

// Here the address goes in byte for byte, with no quote added and nothing converted: 40 blanks
// give a page of 386 bytes.
TEST(PlayerPage, FiveLinesEndedByCrLfAroundTheAddressLine) {
    for (const std::string& address :
         {std::string("http://127.0.0.1:8000/live\""), std::string(),
          std::string("  http://x/\xCF\xF0\xE8"), std::string(40, ' ')}) {
        const std::string page = playerPage(fixedPageLines(), address);
        EXPECT_EQ(page, head + "\r\n" + object + "\r\n" + params + "\r\n" + address + "\r\n" +
                            tail + "\r\n");
        EXPECT_EQ(page.size(), address.size() + 346);
    }
}

// CR LF, a lone CR, a lone LF and a zero byte each end a line, and a last line without an end gets
// one. CR LF counts once, but LF CR counts as two ends, so "one\n\r" gains an empty line. An empty
// file stays empty.
TEST(ListText, EveryLineEndsWithCrLf) {
    struct Case {
        std::string file, text;
    };
    const Case cases[] = {
        {"", ""},
        {"one\ntwo\n", "one\r\ntwo\r\n"},
        {"one\rtwo\r", "one\r\ntwo\r\n"},
        {"one\r\ntwo", "one\r\ntwo\r\n"},
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"one\n\ntwo", "one\r\n\r\ntwo\r\n"},
        {"one\n\r", "one\r\n\r\n"},
        {"\r\n", "\r\n"},
        {std::string("one\0two", 7), "one\r\ntwo\r\n"},
        {"a\r\r\nb", "a\r\n\r\nb\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rejoinLines(c.file), c.text) << c.file;
}

TEST(FileAddress, FolderAsItStandsWithOnlyPercentHashAndQuestionMarkEscaped) {
    struct Case {
        std::string folder, address;
    };
    const std::string name = std::string("фон_11.htm");
    const Case cases[] = {
        {"/opt/radio/", "file://localhost//opt/radio/" + name},
        {std::string("/home/мы/радио/"),
         "file://localhost/" + std::string("/home/мы/радио/") + name},
        {"C:\\Radio\\", "file://localhost/C:\\Radio\\" + name},
        {"/a b/100%/#1/why?/", "file://localhost//a b/100%25/%231/why%3F/" + name},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileAddress(c.folder, name), c.address);
}

// Everything up to and including the last slash or backslash is kept, so a file name can be
// appended directly. A bare file name has no folder and gives an empty string.
TEST(ProgramFolder, FolderOfTheProgramFileWithItsSeparator) {
    EXPECT_EQ(folderOf("/usr/local/bin/webplayer"), "/usr/local/bin/");
    EXPECT_EQ(folderOf("C:\\Radio\\webplayer.exe"), "C:\\Radio\\");
    EXPECT_EQ(folderOf("/webplayer"), "/");
    EXPECT_EQ(folderOf("webplayer"), "");
}

// The write check is passed in as a function, so the test decides its outcome whatever rights the
// test user has. With a writable folder the per-user one must not even be created.
TEST(ProgramFolder, OwnFolderWhenItCanBeWritten) {
    TempFolder temp;
    const std::string user = temp.path() + "data/webplayer/";
    const std::string chosen = chooseProgramFolder(temp.path() + "webplayer", user,
                                                   [](const std::string&) { return true; });
    EXPECT_EQ(chosen, temp.path());
    EXPECT_FALSE(testing::fileExists(user));
}

// The per-user folder does not exist beforehand, nor does its parent, so choosing it has to create
// both and then copy the pages over from the program's own folder.
TEST(ProgramFolder, PerUserFolderWithThePagesWhenTheOwnIsReadOnly) {
    TempFolder temp;
    const std::string own = temp.path() + "bin/";
    testing::makeFolder(own);
    testing::copyDisplayPages(own);
    const std::string user = temp.path() + "data/webplayer/";
    std::string asked;
    const std::string chosen =
        chooseProgramFolder(own + "webplayer", user, [&](const std::string& folder) {
            // Records the argument to show that the check is asked about the folder with its
            // separator, not about the program file.
            asked = folder;
            return false;
        });
    EXPECT_EQ(asked, own);
    EXPECT_EQ(chosen, user);
    for (const char* page : {"фон_11.htm", "индикатор_2.htm", "новый.htm", "display.js"}) {
        const std::string original = testing::readFile(own + page);
        // readFile gives "" for a missing file, so without this check two missing pages would
        // compare as equal.
        EXPECT_FALSE(original.empty()) << page;
        EXPECT_EQ(testing::readFile(user + page), original) << page;
    }
}

// Sets an environment variable for one scope.
class ScopedEnvironment {
  public:
    // Keeps the name as a pointer without copying it, so the name has to outlive the object;
    // string literals do.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv can overwrite the memory that getenv points to.
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(ProgramFolder, PerUserFolderFollowsXdgDataHome) {
    ScopedEnvironment home("HOME", "/home/listener");
    {
        // Ends with the inner block, which puts the variable back before the relative path is
        // tried below.
        ScopedEnvironment data("XDG_DATA_HOME", "/tmp/somewhere/share");
        EXPECT_EQ(userDataFolder(), "/tmp/somewhere/share/webplayer/");
    }
    ScopedEnvironment data("XDG_DATA_HOME", "relative/is/ignored");
    // A relative XDG_DATA_HOME does not count, so the folder falls back to the one under HOME.
    EXPECT_EQ(userDataFolder(), "/home/listener/.local/share/webplayer/");
}

using text::programFilePath;

TEST(ProgramFolder, TheProgramsOwnFile) {
    const std::string path = programFilePath();
    // The name has 20 characters, so the last slash must stand 21 places before the end. The test
    // program therefore has to keep this file name.
    EXPECT_EQ(path.rfind('/'), path.size() - std::string("webplayer_unit_tests").size() - 1);
    EXPECT_TRUE(testing::fileExists(path));
}

// The page of the last run tells which station plays again at start-up.
TEST(PlayerPage, TheAddressLineOfAPageIsTheOneItWasWrittenWith) {
    const PageLines lines = fixedPageLines();
    // Written and read back, each line must come out as it went in, including characters that
    // cp1251 lacks and that the page holds as references. The empty line must come back as an
    // empty string, which is not the same as nullopt.
    for (const std::string line : {"  http://host:8000/kissfm.mp3\"", "http://host/радио\" ",
                                   "http://host/日本?q=Ω\"", ""}) {
        EXPECT_EQ(addressLineOf(lines, playerPage(lines, pageAddressLine(line))),
                  std::optional<std::string>(line));
    }
    // One good page, then spoiled in different ways: text added before or after it, its last line
    // end cut off, or an address that itself contains a line end. Anything that is not exactly the
    // fixed lines around a single address line gives nullopt.
    const std::string page = playerPage(lines, "http://host/\"");
    for (const std::string& other :
         {std::string(), std::string("as the last run left it"), page + "more\r\n", "x" + page,
          playerPage(lines, "one\r\ntwo"), page.substr(0, page.size() - 2)})
        EXPECT_EQ(addressLineOf(lines, other), std::nullopt) << other;
}

// Leading blanks and tabs are dropped, the text is cut at the first quote, blanks before the quote
// go too, and an escaped ampersand becomes a plain one. Without a quote the whole text is the
// address.
TEST(PlayedAddress, IsWhatThePageGivesThePlayer) {
    const struct {
        std::string line, address;
    } cases[] = {
        {" http://host:8000/a.mp3\" ", "http://host:8000/a.mp3"},
        {"  http://host/asx.asx?uid=55921&amp;bit=128\"", "http://host/asx.asx?uid=55921&bit=128"},
        {"http://host/live", "http://host/live"},
        {"\t http://host/a \"rest\"", "http://host/a"},
        {"mms://host/europa?WMContentBitrate=150000\"",
         "mms://host/europa?WMContentBitrate=150000"},
        {"          ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playedAddress(c.line), c.address) << c.line;
}

// The level a settings file holds, read as the player reads it at start-up.
int storedLevel(const std::string& fileText) {
    // A new folder for each call, so no case sees the file of another.
    TempFolder folder;
    const std::string file = folder.path() + "webplayer.conf";
    testing::writeFile(file, fileText);
    return volumeLevelOf(store::ProgramSettings(file).value("volume"));
}

// Whole numbers above 100 are held at 100, even with 400 digits, where a plain conversion to int
// would overflow. A negative number is not raised to 0: like a fraction, a word or an empty value
// it gives the default level. The key must match exactly, so "volumes" is not read as "volume".
TEST(VolumeSettings, TheLevelOfTheVolumeLine) {
    struct Case {
        const char* what;
        std::string text;
        int level;
    };
    const Case cases[] = {
        {"as written", "volume = 72\n", 72},
        {"no file text", "", defaultVolumeLevel},
        {"blanks and CR LF", " \t volume\t=  8 \r\n", 8},
        {"no blanks", "volume=0", 0},
        {"after a comment", "# mine\nother = 3\nvolume = 64\n", 64},
        {"the last line wins", "volume = 10\nvolume = 20\n", 20},
        {"past 100", "volume = 250", 100},
        {"a very long number", "volume = " + std::string(400, '9'), 100},
        {"negative", "volume = -5", defaultVolumeLevel},
        {"a fraction", "volume = 0.5", defaultVolumeLevel},
        {"words", "volume = loud", defaultVolumeLevel},
        {"empty value", "volume =", defaultVolumeLevel},
        {"another key", "volumes = 10", defaultVolumeLevel},
        {"zero bytes", std::string("volume = 3\0\0", 13), defaultVolumeLevel},
        {"binary", std::string("\xFF\xFE=\x01\n\x80volume", 12), defaultVolumeLevel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedLevel(c.text), c.level) << c.what;
}

} // namespace
} // namespace webplayer
