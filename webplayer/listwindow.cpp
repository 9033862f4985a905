#include "listwindow.h"

#include "controls.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"
#include "write_failure.h"

namespace webplayer {
namespace {

using toolkit::rgb;

constexpr std::uint32_t listWindowOptions =
    toolkit::windowOption::centre | toolkit::windowOption::fixedTitle; // 0xCA0001, shown

void createListControls(const std::string& listText) {
    toolkit::createEditor(control::listEditor, 25, 108, 398, 381, toolkit::entryOption::editor);
    toolkit::colourControl(control::listEditor, rgb(108, 108, 108), rgb(17, 17, 17));
    toolkit::setText(control::listEditor, listText);
    toolkit::createHyperlink(control::listLoad, 110, 520, 80, 15, text::cp("Загрузить"),
                             rgb(255, 255, 255));
    toolkit::createHyperlink(control::listSave, 300, 520, 80, 15, text::cp("Сохранить"),
                             rgb(255, 255, 255));
    for (const int n : {control::listLoad, control::listSave}) {
        toolkit::colourControl(n, std::nullopt, std::nullopt);
        toolkit::setTextColour(n, rgb(0, 0, 0));
    }
}

// The editor never had what follows a zero byte of the list file ("Плейлист" cuts it there),
// so saving over such a file loses it: only when the user says so.
bool userAcceptsTheCut() {
    const auto onDisk = text::readWholeFile(listFileName());
    if (!onDisk || onDisk->find('\0') == std::string::npos) return true;
    return toolkit::askYesNo("",
                             text::cp("Список обрезан на нулевом байте. Сохранить укороченным?"),
                             toolkit::MessageIcon::question);
}

} // namespace

std::string listFileName() {
    return text::cp("список.txt");
}

bool openListWindow() {
    const auto content = text::readWholeFile(listFileName());
    if (!content) {
        toolkit::messageBox("", text::cp("Плейлист не обноружен!"), toolkit::MessageIcon::stop);
        return false;
    }
    const std::string listText = content->substr(0, content->find('\0'));
    toolkit::openWindow(window::list, 100, 100, 450, 560, text::cp("Плейлист"), listWindowOptions);
    toolkit::setWindowBackgroundImage(window::list, image::listSkin);
    createListControls(listText);
    return true;
}

std::string rejoinLines(std::string_view content) {
    std::string joined;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find_first_of(std::string_view("\r\n\0", 3), pos);
        if (end == std::string_view::npos) end = content.size();
        joined.append(content.substr(pos, end - pos));
        joined += "\r\n";
        pos = end + 1;
        if (end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n') ++pos;
    }
    return joined;
}

void loadTextFile(const std::string& path) {
    if (path.empty()) return;
    const auto content = text::readWholeFile(path);
    if (!content) return;
    toolkit::setText(control::listEditor, rejoinLines(*content));
}

void loadListFromChosenFile() {
    loadTextFile(toolkit::openFileDialog("Open File", "", text::cp("Все файлы|*.*")));
}

void saveList() {
    if (!userAcceptsTheCut()) return;
    // Written beside the old list and renamed over it: a failed save leaves the old list whole.
    if (text::replaceFile(listFileName(), toolkit::text(control::listEditor) + "\r\n")) {
        toolkit::messageBox("Ok", text::cp("Фаил сохранен"), toolkit::MessageIcon::none);
        return;
    }
    toolkit::messageBox(
        "", text::cp("Фаил не сохранен: ") + writeFailureText(text::lastReplaceFailure()),
        toolkit::MessageIcon::stop);
}

} // namespace webplayer
