// The players as an install leaves them: `cmake --install` into a temporary prefix, then each
// installed program started from there while the build and source trees are hidden, and the
// launcher and AppStream files checked by the desktop's own validators.
#include "support/files.h"
#include "support/process.h"
#include "support/serve_until.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string programs[] = {"streamplayer", "webplayer"};
const int iconSizes[] = {16, 24, 32, 48, 64, 128, 256};
const std::string pages[] = {"фон_11.htm", "индикатор_2.htm", "новый.htm", "display.js"};

using radiotest::readFile;

// What a command line of this file's own words prints, and its exit status.
std::pair<int, std::string> run(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

std::string shellQuoted(const std::string& s) {
    return "'" + s + "'";
}

// Width and height from a PNG's header; 0 x 0 when it is no PNG.
std::pair<int, int> pngSize(const fs::path& path) {
    const std::string bytes = readFile(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](std::size_t at) {
        return int(std::uint8_t(bytes[at])) << 24 | int(std::uint8_t(bytes[at + 1])) << 16 |
               int(std::uint8_t(bytes[at + 2])) << 8 | int(std::uint8_t(bytes[at + 3]));
    };
    return {word(16), word(20)};
}

class InstalledTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        prefixHome = std::make_unique<radiotest::TempDir>();
        prefix = prefixHome->path() + "/prefix";
        const auto [code, text] = run(std::string(CMAKE_COMMAND) + " --install " +
                                      shellQuoted(BUILD_TREE) + " --prefix " + shellQuoted(prefix));
        installed = code == 0;
        installLog = text;
        hiding = run("unshare --mount --map-root-user true").first == 0;
    }
    static void TearDownTestSuite() { prefixHome.reset(); }

    void SetUp() override {
        ASSERT_TRUE(installed) << installLog;
        ASSERT_FALSE(fs::path(prefix).string().starts_with(BUILD_TREE));
        ASSERT_FALSE(fs::path(prefix).string().starts_with(SOURCE_TREE));
    }

    // The installed program, started in `folder` with the build and source trees hidden.
    std::unique_ptr<radiotest::ChildProcess> startHidden(const std::string& program,
                                                         const std::string& folder,
                                                         const std::vector<std::string>& env) {
        std::vector<std::string> argv{
            "unshare",   "--mount", "--map-root-user",         HIDDEN_TREES_SCRIPT, BUILD_TREE,
            SOURCE_TREE, folder,    prefix + "/bin/" + program};
        argv.insert(argv.end(), env.begin(), env.end());
        return std::make_unique<radiotest::ChildProcess>(argv);
    }

    static bool alive(const radiotest::ChildProcess& child) {
        return child.running() && ::kill(child.pid(), 0) == 0 &&
               fs::exists("/proc/" + std::to_string(child.pid()) + "/maps");
    }

    static std::string mapsOf(const radiotest::ChildProcess& child) {
        return readFile("/proc/" + std::to_string(child.pid()) + "/maps");
    }

    static inline std::unique_ptr<radiotest::TempDir> prefixHome;
    static inline std::string prefix;
    static inline bool installed = false;
    static inline bool hiding = false;
    static inline std::string installLog;
};

TEST_F(InstalledTest, EveryFileIsWhereTheDesktopAndTheProgramsLook) {
    std::vector<std::string> files{"bin/streamplayer", "bin/webplayer",
                                   "lib/radioplayers/libradio_audio.so",
                                   "lib/radioplayers/libradio_directory.so"};
    for (const auto& page : pages)
        files.push_back("share/webplayer/" + page);
    for (const auto& p : programs) {
        files.push_back("share/applications/" + p + ".desktop");
        files.push_back("share/metainfo/org.radioplayers." + p + ".metainfo.xml");
    }
    for (const auto& f : files)
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + f)) << f;
    // Nothing of the pages is left beside the programs: they come from share/.
    EXPECT_FALSE(fs::exists(prefix + "/bin/" + pages[0]));
    // The build's module folder is on a built program's run path only, never an installed one's.
    for (const auto& p : programs) {
        const auto [code, text] = run("readelf -d " + shellQuoted(prefix + "/bin/" + p));
        EXPECT_EQ(code, 0) << text;
        EXPECT_EQ(text.find(BUILD_TREE), std::string::npos) << text;
    }
}

// The folders of an ELF file's run path, as readelf prints them; an empty one stands for the
// folder the program is started from.
std::vector<std::string> runPathOf(const std::string& file) {
    const auto [code, text] = run("readelf -d " + shellQuoted(file));
    EXPECT_EQ(code, 0) << text;
    std::vector<std::string> folders;
    for (const char* tag : {"(RUNPATH)", "(RPATH)"}) {
        const std::size_t at = text.find(tag);
        if (at == std::string::npos) continue;
        const std::size_t open = text.find('[', at), close = text.find(']', at);
        const std::string path = text.substr(open + 1, close - open - 1);
        for (std::size_t from = 0;;) {
            const std::size_t colon = path.find(':', from);
            folders.push_back(path.substr(from, colon - from));
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
    }
    return folders;
}

// A run path names folders relative to the file itself, and never the current folder: from
// there a library of the same name as one the program needs would be loaded instead.
TEST_F(InstalledTest, RunPathsNameOnlyFoldersBesideTheFileInTheBuildAndInstalled) {
    const std::vector<std::string> files{
        std::string(BUILD_TREE) + "/streamplayer/streamplayer",
        std::string(BUILD_TREE) + "/webplayer/webplayer",
        std::string(BUILD_TREE) + "/lib/radioplayers/libradio_audio.so",
        std::string(BUILD_TREE) + "/lib/radioplayers/libradio_directory.so",
        prefix + "/bin/streamplayer",
        prefix + "/bin/webplayer",
        prefix + "/lib/radioplayers/libradio_audio.so",
        prefix + "/lib/radioplayers/libradio_directory.so"};
    for (const std::string& file : files)
        for (const std::string& folder : runPathOf(file))
            EXPECT_TRUE(folder.starts_with("$ORIGIN/")) << file << ": '" << folder << "'";
}

// The installed programs find their modules beside bin/ by themselves: nothing of theirs has a
// run path, so none can name a folder that only the build has.
TEST_F(InstalledTest, InstalledFilesHaveNoRunPath) {
    for (const std::string file :
         {"bin/streamplayer", "bin/webplayer", "lib/radioplayers/libradio_audio.so",
          "lib/radioplayers/libradio_directory.so"})
        EXPECT_EQ(runPathOf(prefix + "/" + file), std::vector<std::string>{}) << file;
}

TEST_F(InstalledTest, EachProgramHasItsIconAtEveryThemeSize) {
    for (const auto& p : programs) {
        for (const int size : iconSizes) {
            const std::string dir = std::to_string(size) + "x" + std::to_string(size);
            const fs::path icon = prefix + "/share/icons/hicolor/" + dir + "/apps/" + p + ".png";
            EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
        }
    }
}

TEST_F(InstalledTest, LauncherEntriesAreValidAndMatchTheWindowClass) {
    for (const auto& p : programs) {
        const std::string entry = prefix + "/share/applications/" + p + ".desktop";
        const auto [code, text] = run("desktop-file-validate " + shellQuoted(entry));
        EXPECT_EQ(code, 0) << text;
        EXPECT_EQ(text, "") << p;
        const std::string content = readFile(entry);
        for (const std::string& line :
             {"Exec=" + p + "\n", "Icon=" + p + "\n", "StartupWMClass=" + p + "\n",
              std::string("Categories=AudioVideo;Audio;Player;\n"), std::string("Name[ru]="),
              std::string("Comment[ru]="), std::string("Comment=")})
            EXPECT_NE(content.find(line), std::string::npos) << p << ": " << line;
    }
}

TEST_F(InstalledTest, MetainfoIsValidAndShowsTheScreenshots) {
    for (const auto& p : programs) {
        const std::string file = prefix + "/share/metainfo/org.radioplayers." + p + ".metainfo.xml";
        const auto [code, text] = run("appstreamcli validate --no-net " + shellQuoted(file));
        EXPECT_EQ(code, 0) << text;
        const std::string content = readFile(file);
        EXPECT_NE(content.find("<launchable type=\"desktop-id\">" + p + ".desktop</launchable>"),
                  std::string::npos);
        EXPECT_NE(content.find("/docs/" + p), std::string::npos) << "no screenshot";
    }
}

TEST_F(InstalledTest, StreamplayerLoadsItsAudioModuleFromThePrefix) {
    if (!hiding) GTEST_SKIP() << "no mount namespaces here to hide the build tree in";
    radiotest::TempDir work;
    auto player = startHidden("streamplayer", work.path(), {"HOME=" + work.path()});
    const std::string module = prefix + "/lib/radioplayers/libradio_audio.so";
    EXPECT_TRUE(radiotest::waitUntil(
        [&] { return !alive(*player) || mapsOf(*player).find(module) != std::string::npos; },
        30000));
    ASSERT_TRUE(alive(*player)) << "the installed player ended";
    const std::string maps = mapsOf(*player);
    EXPECT_NE(maps.find(module), std::string::npos);
    EXPECT_EQ(maps.find(std::string(BUILD_TREE) + "/"), std::string::npos);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(alive(*player));
}

TEST_F(InstalledTest, WebplayerCopiesItsPagesIntoThePerUserFolder) {
    if (!hiding) GTEST_SKIP() << "no mount namespaces here to hide the build tree in";
    radiotest::TempDir work;
    const std::string dataHome = work.path() + "/data";
    auto player =
        startHidden("webplayer", work.path(), {"HOME=" + work.path(), "XDG_DATA_HOME=" + dataHome});
    const std::string userFolder = dataHome + "/webplayer/";
    EXPECT_TRUE(radiotest::waitUntil(
        [&] {
            if (!alive(*player)) return true;
            for (const auto& page : pages)
                if (!fs::exists(userFolder + page)) return false;
            return true;
        },
        60000));
    ASSERT_TRUE(alive(*player)) << "the installed web player ended";
    for (const auto& page : pages)
        EXPECT_EQ(readFile(userFolder + page), readFile(prefix + "/share/webplayer/" + page))
            << page;
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(alive(*player));
    EXPECT_FALSE(fs::exists(prefix + "/bin/" + pages[0]));
}

TEST_F(InstalledTest, EachWindowCarriesItsProgramsOwnClassAndIcon) {
    if (run("command -v xvfb-run && command -v xprop && command -v xdotool").first != 0)
        GTEST_SKIP() << "xvfb-run, xprop or xdotool missing";
    radiotest::TempDir work;
    const struct {
        const char* program;
        const char* title;
    } windows[] = {{"streamplayer", "Velunara"}, {"webplayer", "FM radio"}};
    for (const auto& w : windows) {
        const auto [code, text] =
            run("cd " + shellQuoted(work.path()) + " && HOME=" + shellQuoted(work.path()) +
                " QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s '-screen 0 "
                "800x600x24' " +
                WINDOW_CLASS_SCRIPT + " " + shellQuoted(prefix + "/bin/" + w.program) + " " +
                shellQuoted(w.title));
        EXPECT_EQ(code, 0) << text;
        EXPECT_NE(text.find(std::string("WM_CLASS(STRING) = \"") + w.program + "\", \"" +
                            w.program + "\""),
                  std::string::npos)
            << text;
        EXPECT_NE(
            text.find("icon sizes: Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) "
                      "Icon (64 x 64) Icon (128 x 128) "),
            std::string::npos)
            << text;
    }
}

} // namespace
