// A program's own settings file: lines it does not know stay, values stay one line, and a file
// it cannot read is never written over.
#include "store/history.h"
#include "store/my_stations.h"
#include "store/program_settings.h"

#include "store_files.h"
#include "support/temp_dir.h"
#include "support/test_media.h"
#include "text/native_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using store::ProgramSettings;
using storetest::readFile;
using storetest::ScopedEnvironment;

namespace {

// The file mixes both kinds of line end, a comment, bytes that are no UTF-8, a doubled key and a
// last line without an end, and a save may touch only what was set.
TEST(ProgramSettings, KeepsTheLinesItDoesNotKnow) {
    radiotest::TempDir temp;
    const std::string file = temp.file("webplayer.conf");
    radiotest::writeFile(file, "# mine\r\nvolume = 50\nnot a setting\nlast = a\nlast = b\n"
                               "  spaced\t=\t x = y \r\n\xff\xfe\nempty =");
    ProgramSettings settings(file);
    EXPECT_EQ(settings.value("volume"), "50");
    EXPECT_EQ(settings.value("last"), "b");
    // Only the first "=" divides the line, so the second belongs to the value.
    EXPECT_EQ(settings.value("spaced"), "x = y");
    // A key with nothing after "=" is set to an empty value, which is not the same as a missing
    // key.
    EXPECT_EQ(settings.value("empty"), "");
    EXPECT_EQ(settings.value("not a setting"), std::nullopt);
    EXPECT_EQ(settings.value("missing"), std::nullopt);

    settings.set("last", "c");
    // Kept as it is, the line feed would begin a second "volume" line, and as the last one it
    // would win over "volume = 50". It becomes a blank instead, and the control character at the
    // end is trimmed away.
    settings.set("station", "http://a.example/\nvolume = 100\x01");
    EXPECT_EQ(settings.value("station"), "http://a.example/ volume = 100");
    EXPECT_TRUE(settings.save());
    // Of the two "last" lines only the second has changed. The former last line gains its line
    // feed before the new key follows.
    EXPECT_EQ(readFile(file), "# mine\r\nvolume = 50\nnot a setting\nlast = a\nlast = c\n"
                              "  spaced\t=\t x = y \r\n\xff\xfe\nempty =\n"
                              "station = http://a.example/ volume = 100\n");
    // Read afresh from disk: "volume = 100" inside the station's value is not taken for a setting.
    EXPECT_EQ(ProgramSettings(file).value("volume"), "50");
}

// The fallback is true throughout, so false can come only from a "0" or "false" that was
// understood. "yes", an empty value and a missing key all fall back, and of two lines the last
// decides.
TEST(ProgramSettings, Flags) {
    const std::pair<const char*, bool> cases[] = {
        {"on = 1", true},   {"on = 0", false}, {"on = true", true}, {"on = FALSE", false},
        {"on = yes", true}, {"on = ", true},   {"off = 0", true},   {"on = 0\non = 1", true},
    };
    for (const auto& [line, on] : cases) {
        radiotest::TempDir temp;
        radiotest::writeFile(temp.file("p.conf"), line);
        EXPECT_EQ(ProgramSettings(temp.file("p.conf")).flag("on", true), on) << line;
    }
    radiotest::TempDir temp;
    ProgramSettings settings(temp.file("p.conf"));
    settings.setFlag("on", false);
    // The value can be read back before anything is saved.
    EXPECT_FALSE(settings.flag("on", true));
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(readFile(settings.file()), "on = 0\n");
}

TEST(ProgramSettings, SaveMakesTheFoldersAndKeepsWhatAnotherPartSaved) {
    radiotest::TempDir temp;
    const std::string file = temp.file("config/radioplayers/streamplayer.conf");
    // Both are made before the file exists, so neither has the other's key in memory when it
    // saves.
    ProgramSettings station(file), startUp(file);
    station.set("station", "http://a.example/");
    startUp.setFlag("playAtStart", true);
    EXPECT_TRUE(station.save());
    EXPECT_TRUE(startUp.save());
    EXPECT_EQ(readFile(file), "station = http://a.example/\nplayAtStart = 1\n");
    // Saving also takes over the lines found on disk, so this object now knows a key it never set.
    EXPECT_EQ(startUp.value("station"), "http://a.example/");
}

TEST(ProgramSettings, NeverWritesOverWhatItCannotRead) {
    const struct {
        const char* what;
        bool folder;
        std::string content;
    } cases[] = {
        {"too large", false, std::string(store::maxSettingsBytes + 1, '\n') + "volume = 5\n"},
        {"a folder", true, ""},
    };
    for (const auto& c : cases) {
        radiotest::TempDir temp;
        const std::string file = temp.file("p.conf");
        if (c.folder)
            ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
        else
            radiotest::writeFile(file, c.content);
        ProgramSettings settings(file);
        // A file over the limit is not read in part: its "volume" is not found.
        EXPECT_EQ(settings.value("volume"), std::nullopt) << c.what;
        EXPECT_FALSE(settings.save()) << c.what; // nothing set: still not held
        // Setting works in memory even here; it is the save that refuses, and the checks after it
        // show the path unchanged.
        settings.set("volume", "7");
        EXPECT_FALSE(settings.save()) << c.what;
        EXPECT_EQ(text::isDirectory(file), c.folder) << c.what;
        if (!c.folder) {
            EXPECT_EQ(readFile(file), c.content) << c.what;
        }
    }
}

// A relative path in an XDG variable is ignored, as the XDG base directory specification asks, so
// "d", "s" and "c" give the same files as variables that are not set. Without HOME there is no
// default to fall back on, and the paths are empty.
TEST(StoreFiles, UnderTheListenersXdgFolders) {
    const struct {
        const char *home, *data, *state, *config;
        std::string stations, history, settings;
    } cases[] = {
        {"/home/l", "/d", "/s", "/c", "/d/radioplayers/my-stations.m3u",
         "/s/radioplayers/history.tsv", "/c/radioplayers/webplayer.conf"},
        {"/home/l", "d", "s", "c", "/home/l/.local/share/radioplayers/my-stations.m3u",
         "/home/l/.local/state/radioplayers/history.tsv",
         "/home/l/.config/radioplayers/webplayer.conf"},
        {"/home/l", nullptr, nullptr, nullptr, "/home/l/.local/share/radioplayers/my-stations.m3u",
         "/home/l/.local/state/radioplayers/history.tsv",
         "/home/l/.config/radioplayers/webplayer.conf"},
        {nullptr, nullptr, nullptr, nullptr, "", "", ""},
    };
    for (const auto& c : cases) {
        // All four are given in each case, so the environment the tests are started in cannot
        // change the result.
        ScopedEnvironment home("HOME", c.home), data("XDG_DATA_HOME", c.data),
            state("XDG_STATE_HOME", c.state), config("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(store::myStationsFile(), c.stations);
        EXPECT_EQ(store::historyFile(), c.history);
        EXPECT_EQ(ProgramSettings::fileOf("webplayer"), c.settings);
    }
    // With no folder known nothing is written anywhere.
    ScopedEnvironment home("HOME", nullptr), data("XDG_DATA_HOME", nullptr),
        state("XDG_STATE_HOME", nullptr), config("XDG_CONFIG_HOME", nullptr);
    store::MyStations list;
    // Has a result of its own, so a caller can tell a missing folder from a list that was refused.
    EXPECT_EQ(list.add({"A", "http://a.example/"}), store::ListResult::noFolder);
    store::ListResult read = store::ListResult::done;
    EXPECT_TRUE(list.stations(&read).empty());
    EXPECT_EQ(read, store::ListResult::noFolder);
    EXPECT_FALSE(store::History().append("A", "Song"));
    ProgramSettings settings(ProgramSettings::fileOf("webplayer"));
    // Accepted in memory; save() then returns false at once because the file name is empty.
    settings.set("a", "b");
    EXPECT_FALSE(settings.save());
}

} // namespace
