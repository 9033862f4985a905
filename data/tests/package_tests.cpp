// The Debian package as cpack makes it from this build, into a temporary folder: its control
// fields, the files it would install, and lintian's verdict on it.
#include "support/files.h"
#include "support/process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using radiotest::readFile;

// What a command line of this file's own words prints, and its exit status.
std::pair<int, std::string> run(const std::string& command) {
    // The deleter closes the pipe if appending throws. The normal path takes the pipe back with
    // release(), because pclose must run exactly once and its result is needed.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe) return {-1, "popen failed"};
    std::string text;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        text.append(buffer, n);
    const int status = ::pclose(pipe.release());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// For paths without a single quote, which would end the quoting early.
std::string shellQuoted(const std::string& s) {
    return "'" + s + "'";
}

// A last line without a newline still counts, and an empty text gives no lines at all.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The names of a control field's list ("a (>= 1), b | c"), alternatives apart.
std::vector<std::string> packagesOf(const std::string& field) {
    std::vector<std::string> names;
    std::string name;
    bool inVersion = false;
    // The added comma flushes the last name. For "a (>= 1), b | c", everything from "(" to ")" is
    // passed over, the comma stores "a", the bar "b" and the added comma "c". Empty names are
    // dropped, so an empty field gives an empty list.
    for (const char c : field + ",") {
        if (c == '(') inVersion = true;
        if (c == ')') inVersion = false;
        if (inVersion || c == ' ' || c == ')') continue;
        if (c == ',' || c == '|') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

// Builds the package once, unpacks it below the temporary folder and shares both through static
// members. Nothing is installed on the machine. SetUp fails each test with cpack's log when there
// is no package to look at.
class DebianPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<radiotest::TempDir>();
        const auto [code, text] = run("cd " + shellQuoted(BUILD_TREE) + " && " + CPACK_COMMAND +
                                      " -G DEB -B " + shellQuoted(folder->path()));
        made = code == 0;
        log = text;
        for (const auto& file : fs::directory_iterator(folder->path()))
            if (file.path().extension() == ".deb") package = file.path();
        // Only unpacks the files; the package's maintainer scripts do not run.
        if (!package.empty())
            run("dpkg-deb -x " + shellQuoted(package) + " " + shellQuoted(folder->file("root")));
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override {
        ASSERT_TRUE(made) << log;
        ASSERT_FALSE(package.empty()) << log;
    }

    static std::string field(const std::string& name) {
        auto [code, text] = run("dpkg-deb -f " + shellQuoted(package) + " " + name);
        EXPECT_EQ(code, 0) << text;
        // The trailing newline has to go because callers compare the value whole or put it inside
        // a longer text.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // `path` begins with a slash, as it would on the installed system: "/usr/bin/webplayer"
    // becomes "<folder>/root/usr/bin/webplayer".
    static std::string installed(const std::string& path) { return folder->file("root") + path; }

    static inline std::unique_ptr<radiotest::TempDir> folder;
    static inline std::string package, log;
    static inline bool made = false;
};

const std::string elfFiles[] = {"/usr/bin/streamplayer", "/usr/bin/webplayer",
                                "/usr/lib/radioplayers/libradio_audio.so",
                                "/usr/lib/radioplayers/libradio_directory.so"};

TEST_F(DebianPackage, TheMaintainerIsTheOneTheBuildWasGiven) {
    EXPECT_EQ(field("Maintainer"), RADIO_MAINTAINER);
    EXPECT_EQ(field("Maintainer").find("@localhost"), std::string::npos);
}

// Qt's Wayland platform comes with the players; what they recommend brings nothing they do not
// use: no terminal emulator, which xdg-utils would recommend by way of its perl modules.
TEST_F(DebianPackage, WaylandIsADependencyAndRecommendationsBringNoTerminal) {
    const auto depends = packagesOf(field("Depends"));
    EXPECT_NE(std::find(depends.begin(), depends.end(), "qt6-wayland"), depends.end());
    for (const std::string& recommended : packagesOf(field("Recommends"))) {
        // Recommends is the one relation besides Depends not switched off here, so the recursion
        // follows both, and a terminal emulator several packages away is still found. The answer
        // comes from the package lists of the machine running the test.
        const auto [code, closure] =
            run("apt-cache depends --recurse --no-pre-depends --no-breaks --no-replaces "
                "--no-enhances --no-conflicts --no-suggests " +
                shellQuoted(recommended));
        EXPECT_EQ(code, 0) << closure;
        EXPECT_EQ(closure.find("x-terminal-emulator"), std::string::npos) << recommended;
    }
}

TEST_F(DebianPackage, TheDescriptionHasLinesOfAtMost80Characters) {
    // size() counts bytes, so a character outside ASCII takes up more than one of the 80.
    for (const std::string& line : lines(field("Description")))
        EXPECT_LE(line.size(), 80u) << line;
}

// Stripped, nothing of the debug information left, and no run path: the programs find their
// modules in /usr/lib/radioplayers by themselves, and nothing names a folder of the build.
TEST_F(DebianPackage, ProgramsAndModulesAreStrippedAndHaveNoRunPath) {
    for (const std::string& file : elfFiles) {
        // ASSERT ends the test here, since readelf has nothing to say about a missing file.
        ASSERT_TRUE(fs::is_regular_file(installed(file))) << file;
        const auto [sectionsRead, sections] = run("readelf -S -W " + shellQuoted(installed(file)));
        EXPECT_EQ(sectionsRead, 0) << sections;
        EXPECT_EQ(sections.find(".debug_"), std::string::npos) << file;
        // Stripping removes .symtab but leaves .dynsym, which the dynamic loader needs and which
        // this search does not match.
        EXPECT_EQ(sections.find(".symtab"), std::string::npos) << file;
        const auto [dynamicRead, dynamic] = run("readelf -d " + shellQuoted(installed(file)));
        EXPECT_EQ(dynamicRead, 0) << dynamic;
        // "PATH)" is the common ending of "(RPATH)" and "(RUNPATH)", so one search covers both
        // tags.
        EXPECT_EQ(dynamic.find("PATH)"), std::string::npos) << file << "\n" << dynamic;
    }
}

TEST_F(DebianPackage, CarriesTheCopyrightTheChangelogAndAManualPageForEachProgram) {
    const std::string copyright = readFile(installed("/usr/share/doc/radioplayers/copyright"));
    // The leading newline ties the field name to the start of a line, so a mention within a
    // sentence does not count.
    EXPECT_NE(copyright.find("\nCopyright: "), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: "), std::string::npos) << copyright;
    const auto [unpacked, changelog] =
        run("gzip -dc " + shellQuoted(installed("/usr/share/doc/radioplayers/changelog.gz")));
    EXPECT_EQ(unpacked, 0) << changelog;
    // The changelog's newest entry comes first, and its version must be the package's own: raising
    // one without the other fails here.
    EXPECT_TRUE(changelog.starts_with("radioplayers (" + field("Version") + ") ")) << changelog;
    // The two blanks belong to the Debian changelog format, where they separate the maintainer
    // from the date.
    EXPECT_NE(changelog.find(std::string(" -- ") + RADIO_MAINTAINER + "  "), std::string::npos)
        << changelog;
    for (const char* program : {"streamplayer", "webplayer"}) {
        const std::string page = installed(std::string("/usr/share/man/man1/") + program + ".1.gz");
        const auto [read, text] = run("gzip -dc " + shellQuoted(page));
        EXPECT_EQ(read, 0) << text;
        EXPECT_TRUE(text.starts_with(".TH ")) << page;
        // In the page's source the dash after the name is written \-, and the C++ literal doubles
        // the backslash.
        EXPECT_NE(text.find(std::string(".SH NAME\n") + program + " \\-"), std::string::npos)
            << text;
    }
}

// No error; the one warning left is CPack's ldconfig call, which it gives every package with
// shared objects under /usr/lib (cmake/package.cmake).
TEST_F(DebianPackage, LintianFindsNoErrorAndOnlyTheLdconfigWarning) {
    if (run("command -v lintian").first != 0) GTEST_SKIP() << "lintian is not installed";
    // A limit of 0 lifts lintian's cap on how often it shows one tag.
    const auto [code, verdict] = run("lintian --tag-display-limit 0 " + shellQuoted(package));
    std::set<std::string> warnings;
    for (const std::string& line : lines(verdict)) {
        EXPECT_FALSE(line.starts_with("E: ")) << line;
        if (line.starts_with("W: ")) {
            // In "W: radioplayers: some-tag usr/lib" the search from 3 skips the first colon and
            // finds the one after the package name; 2 further on the tag begins, and it ends at
            // the next blank or at the line's end.
            const std::size_t tag = line.find(": ", 3) + 2;
            warnings.insert(line.substr(tag, line.find(' ', tag) - tag));
        }
    }
    // The set merges repeats of one tag. The comparison also fails when the expected warning is
    // gone, not only when a new one appears.
    EXPECT_EQ(warnings, std::set<std::string>{"maintscript-calls-ldconfig"}) << verdict;
}

} // namespace
