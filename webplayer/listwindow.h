#pragma once
// The list window: the user's own free-text station list in "список.txt".
#include <cstddef>
#include <string>
#include <string_view>

namespace webplayer {

std::string listFileName(); // "список.txt", in the working directory

// A list file or a chosen file larger than this is refused with a message, unread: the editor
// would hold the window for seconds over tens of megabytes.
inline constexpr std::size_t maxListBytes = 1024 * 1024;

// "Плейлист": opens the list window with the list file's bytes. Without a list file it says
// so, then opens the window empty. A list file too large or unreadable is refused with a
// message, and no window opens.
void openListWindow();

void loadListFromChosenFile(); // "Загрузить" of the list window
// "Сохранить". Over a list file that holds a zero byte it first asks whether to save the list
// cut there; a save that fails says so, with the reason, and leaves the old list whole.
void saveList();

// Fills the list editor with the lines of the file, each ended by CR LF; nothing changes when
// the file cannot be read, or is too large (which a message says).
void loadTextFile(const std::string& path);

// The list file's bytes as the editor shows them, and back: each line in cp1251, or in UTF-8
// when it holds a character that cp1251 cannot spell (see text::storedText).
std::string listText(std::string_view fileBytes);
std::string listFileBytes(std::string_view editorText);

// The lines of a text, each ended by CR LF. A line ends at CR, LF, CR LF, a zero byte or the
// end of the text.
std::string rejoinLines(std::string_view content);

} // namespace webplayer
