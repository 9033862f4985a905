// Saves the web player's files over and over, alternating two contents (see save_drivers.h):
//   save_web_driver list <folder>   "список.txt" through the list window's "Сохранить"
//   save_web_driver page <folder>   the player page through writePlayerPage
#include "save_drivers.h"

#include "controls.h"
#include "listwindow.h"
#include "page.h"
#include "pages.h"
#include "state.h"

#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/testing.h"
#include "toolkit/toolkit.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

const std::string firstText = reliability::bulkText('a', 200000);
const std::string secondText = reliability::bulkText('k', 300000);

void keepAs(const std::string& file, const std::string& name) {
    std::filesystem::copy_file(file, name, std::filesystem::copy_options::overwrite_existing);
}

[[noreturn]] void run(const std::function<void(bool)>& save, const std::string& file) {
    save(false);
    keepAs(file, reliability::expectedFirst);
    save(true);
    keepAs(file, reliability::expectedSecond);
    if (reliability::temporaryLeftBeside(file)) std::exit(reliability::staleTemporaryExit);
    std::fputs(reliability::readyLine, stdout);
    std::fflush(stdout);
    for (bool second = false;; second = !second)
        save(second);
}

[[noreturn]] void saveList() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    toolkit::initialise();
    toolkit::replaceMessageBox(
        [](const toolkit::Text&, const toolkit::Text&, toolkit::MessageIcon) {});
    const std::string list = webplayer::listFileName();
    text::replaceFile(list, "");
    webplayer::openListWindow();
    if (!toolkit::isWindowOpen(webplayer::window::list)) std::exit(3);
    run(
        [](bool second) {
            toolkit::setText(webplayer::control::listEditor, second ? secondText : firstText);
            webplayer::saveList();
        },
        std::string(list));
}

[[noreturn]] void savePage() {
    // programFolder "": the working directory
    webplayer::state().page = webplayer::fixedPageLines();
    run([](bool second) { webplayer::writePlayerPage(second ? secondText : firstText); },
        std::string(webplayer::playerPageName()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || ::chdir(argv[2]) != 0) return 2;
    const std::string what = argv[1];
    if (what == "list") saveList();
    if (what == "page") savePage();
    return 2;
}
