/*
 * Runs the web player inside a test process, without its own main loop. The fixture creates fresh
 * folders, points the listener's XDG variables at them, starts the player and waits for both
 * views, then undoes it all in TearDown. Tests drive it either by clicking a control and handling
 * that one event, or by serving whatever events arrive for a while. Environment variables, the
 * working directory and the player's state belong to the whole process, so each change to them is
 * remembered and put back.
 */
#include "support.h"

#include "controls.h"
#include "shutdown.h"
#include "startup.h"
#include "state.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"
#include "webview/webview.h"

#include "support/serve_until.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace webplayer::testing {

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

// Binary mode keeps CR LF and other bytes as given. The parent folder is not created, so it has to
// exist already.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

void makeFolder(const std::string& path) {
    std::filesystem::create_directories(path);
}

// Overwriting matters when SetUp runs a second time over the same program folder, as
// VolumeTest::restart does.
void copyDisplayPages(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(WEBPLAYER_PAGES_DIR))
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

ConfigFolder::ConfigFolder() {
    // Copied before the variable is set, because the pointer from getenv may not survive setenv.
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) previous_ = value;
    ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
}

// A variable that was not set before is removed, not left empty. The folder itself goes after this
// body, when the variable no longer names it.
ConfigFolder::~ConfigFolder() {
    if (previous_)
        ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

namespace {
struct ListenerFolder {
    const char* variable;
    const char* folder;
};
// The position in this table is also the index into previous_, which has three places; a further
// variable needs a larger array there.
constexpr ListenerFolder listenerFolders[] = {
    {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"}, {"XDG_CONFIG_HOME", "config"}};
} // namespace

ListenerFolders::ListenerFolders() {
    for (std::size_t i = 0; i < std::size(listenerFolders); ++i) {
        const ListenerFolder& f = listenerFolders[i];
        if (const char* value = std::getenv(f.variable)) previous_[i] = value;
        ::setenv(f.variable, (folder_.path() + f.folder).c_str(), 1);
    }
}

ListenerFolders::~ListenerFolders() {
    for (std::size_t i = 0; i < std::size(listenerFolders); ++i) {
        if (previous_[i])
            ::setenv(listenerFolders[i].variable, previous_[i]->c_str(), 1);
        else
            ::unsetenv(listenerFolders[i].variable);
    }
}

// The static local runs the set-up on the first call only, however many tests follow.
void initialisePlatformOnce() {
    static const bool done = [] {
        initialisePlatform();
        return true;
    }();
    (void)done;
}

// Each pass counts as 20 ms even if an event arrives sooner, and handles at most one event:
// serve(300) makes 15 passes. The handler's answer is dropped, so Next::end does not stop it.
void serve(int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        const toolkit::Event event = toolkit::waitEvent(20);
        if (event.kind != toolkit::eventKind::none) handleEvent(event);
    }
}

bool serveUntil(const std::function<bool()>& done, int timeoutMs) {
    return radiotest::serveUntil(done, timeoutMs, [&] { serve(100); });
}

void ProgramTest::SetUp() {
    initialisePlatformOnce();
    makeFolder(programFolder());
    makeFolder(workFolder());
    copyDisplayPages(programFolder());
    // Saved before the move to the work folder, so that TearDown can leave that folder before it
    // is deleted.
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::current_path(workFolder());
    startPlayer(programFolder() + "webplayer");
    // A started program has its views loaded; an engine cut off half-way through starting
    // leaves its helper processes behind for a while.
    webview::waitUntilLoaded(control::indicatorView, 10000);
    webview::waitUntilLoaded(control::playerView, 10000);
}

void ProgramTest::TearDown() {
    toolkit::replaceFileDialog({});
    toolkit::replaceMessageBox({});
    releasePlayer();
    resetState();
    std::filesystem::current_path(previousDirectory_);
}

// Events of other kinds or controls that arrive first are taken off the queue and dropped, not
// handled.
Next ProgramTest::click(int control) {
    toolkit::clickControl(control);
    for (int tries = 0; tries < 250; ++tries) { // about 5 s at most
        const toolkit::Event event = toolkit::waitEvent(20);
        if (event.kind == toolkit::eventKind::control && event.control == control)
            return handleEvent(event);
    }
    // The failure is recorded here because the carryOn returned next would satisfy the caller's
    // own check.
    ADD_FAILURE() << "a click on control " << control << " raised no event";
    return Next::carryOn;
}

std::string ProgramTest::playerPage() const {
    return readFile(programFolder() + "фаил.htm");
}

std::string ProgramTest::listFile() const {
    return workFolder() + "список.txt";
}

} // namespace webplayer::testing
