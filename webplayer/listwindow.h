#pragma once
// The list window: the user's own free-text station list in "список.txt".
#include <string>
#include <string_view>

namespace webplayer {

std::string listFileName(); // "список.txt", in the working directory

// "Плейлист": opens the list window with the list file's bytes. False when there is no list
// file: the message has been shown and the program is to end.
bool openListWindow();

void loadListFromChosenFile(); // "Загрузить" of the list window
// "Сохранить". Over a list file that holds a zero byte it first asks whether to save the list
// cut there; a save that fails says so, with the reason, and leaves the old list whole.
void saveList();

// Fills the list editor with the lines of the file, each ended by CR LF; nothing changes when
// the file cannot be read.
void loadTextFile(const std::string& path);

// The lines of a text, each ended by CR LF. A line ends at CR, LF, CR LF, a zero byte or the
// end of the text.
std::string rejoinLines(std::string_view content);

} // namespace webplayer
