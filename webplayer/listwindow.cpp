#include "listwindow.h"

#include "controls.h"
#include "text/cp1251.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"
#include "window_style.h"
#include "write_failure.h"

namespace webplayer {
namespace {

using namespace style;

void createListControls(const std::string& listText) {
    toolkit::createEditor(control::listEditor, listX, listY, listWidth, listHeight,
                          toolkit::entryOption::editor);
    toolkit::colourControl(control::listEditor, frameGrey, listBackground);
    toolkit::setText(control::listEditor, listText);
    toolkit::createHyperlink(control::listLoad, 110, listLinkY, listLinkWidth, linkHeight,
                             "Загрузить", white);
    toolkit::createHyperlink(control::listSave, 300, listLinkY, listLinkWidth, linkHeight,
                             "Сохранить", white);
    for (const int n : {control::listLoad, control::listSave}) {
        toolkit::colourControl(n, std::nullopt, std::nullopt);
        toolkit::setTextColour(n, black);
    }
}

void showListWindow(const std::string& listText) {
    toolkit::openWindow(window::list, listWindowX, listWindowY, listWindowWidth, listWindowHeight,
                        "Плейлист", listWindowOptions);
    toolkit::setWindowBackgroundImage(window::list, image::listSkin);
    createListControls(listText);
}

// Said as the window's other failures are; what the editor holds stays.
void refuseLargeFile() {
    toolkit::messageBox("", "Фаил не загружен: больше 1 МБ", toolkit::MessageIcon::stop);
}

// The editor never had what follows a zero byte of the list file ("Плейлист" cuts it there),
// so saving over such a file loses it: only when the user says so.
bool userAcceptsTheCut() {
    const auto onDisk = text::readWholeFile(listFileName(), maxListBytes);
    if (!onDisk || onDisk->find('\0') == std::string::npos) return true;
    return toolkit::askYesNo("", "Список обрезан на нулевом байте. Сохранить укороченным?",
                             toolkit::MessageIcon::question);
}

// Each line of a list converted on its own, the line breaks kept as they are.
template <typename Convert> std::string eachLine(std::string_view content, Convert convert) {
    std::string out;
    out.reserve(content.size());
    std::size_t pos = 0;
    while (pos <= content.size()) {
        std::size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = content.size();
        out.append(convert(content.substr(pos, end - pos)));
        if (end == content.size()) break;
        out += content[end];
        pos = end + 1;
    }
    return out;
}

} // namespace

std::string listText(std::string_view fileBytes) {
    return eachLine(fileBytes, text::textOfStored);
}

std::string listFileBytes(std::string_view editorText) {
    return eachLine(editorText, text::storedText);
}

std::string listFileName() {
    return "список.txt";
}

void openListWindow() {
    const text::WholeFile list = text::readFileUpTo(listFileName(), maxListBytes);
    switch (list.result) {
    case text::WholeFile::Result::read:
        showListWindow(listText(list.content.substr(0, list.content.find('\0'))));
        return;
    case text::WholeFile::Result::missing:
        // A first run has no list yet: the window opens empty, and its save makes the file.
        toolkit::messageBox("", "Плейлист не обноружен!", toolkit::MessageIcon::stop);
        showListWindow("");
        return;
    case text::WholeFile::Result::tooLarge:
        refuseLargeFile();
        return;
    case text::WholeFile::Result::unreadable:
        // There is a list, but not for us: an empty window would save over it.
        toolkit::messageBox("", "Плейлист не обноружен!", toolkit::MessageIcon::stop);
        return;
    }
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
    const text::WholeFile file = text::readFileUpTo(path, maxListBytes);
    if (file.result == text::WholeFile::Result::tooLarge) refuseLargeFile();
    if (file.result != text::WholeFile::Result::read) return;
    toolkit::setText(control::listEditor, listText(rejoinLines(file.content)));
}

void loadListFromChosenFile() {
    loadTextFile(toolkit::openFileDialog("Open File", "", "Все файлы|*.*"));
}

void saveList() {
    if (!userAcceptsTheCut()) return;
    // Written beside the old list and renamed over it: a failed save leaves the old list whole.
    if (text::replaceFile(listFileName(),
                          listFileBytes(toolkit::text(control::listEditor) + "\r\n"))) {
        toolkit::messageBox("Ok", "Фаил сохранен", toolkit::MessageIcon::none);
        return;
    }
    toolkit::messageBox(
        "", std::string("Фаил не сохранен: ") + writeFailureText(text::lastReplaceFailure()),
        toolkit::MessageIcon::stop);
}

} // namespace webplayer
