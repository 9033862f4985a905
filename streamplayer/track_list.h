#pragma once
// The track list: the playable files of the folder of the file last chosen, listed in the
// player window. (A playlist, in the web player and the platform, is an .m3u/.pls file.)
#include <string>
#include <string_view>

namespace streamplayer {

// Everything up to and including the last "\" or "/"; "" when there is neither.
std::string folderPart(std::string_view path);
// The text after the last "\" or "/"; a double quote at its start is skipped and a later one
// ends the name.
std::string fileNamePart(std::string_view path);
// Ends in ".wav", ".mp3" or ".mid", ASCII letters in either case.
bool isPlayableName(std::string_view name);

// Lists the folder of chosenFile into the track list, selects trackIndex when the list holds it
// and sets trackCount, the entries' native names and the folder label. When the folder has
// been listed ahead, it takes that listing, waiting for it with the windows painting.
void scanPlaylistFolder();

// Starts listing the folder of chosenFile on worker threads, for the next scan; it can begin
// before the toolkit. True from then until that scan when chosenFile still names that folder.
void listPlaylistFolderAhead();
bool playlistFolderListedAhead();

// The file system's own path of list entry `index` (the folder label's folder and the entry's
// native name); "" when the list holds no such entry.
std::string entryNativePath(int index);

} // namespace streamplayer
