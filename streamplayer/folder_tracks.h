#pragma once
// The playable files of a folder, listed and put in list order: the work of the folder scan
// that needs no window, so that it can go on while the window is being made.
#include "toolkit/packed_texts.h"

#include <map>
#include <string>

namespace streamplayer {

struct FolderTracks {
    bool listed = false; // false when the folder cannot be read
    toolkit::PackedTexts names;
    // The file system's own names of those whose names are no UTF-8 whole, by index.
    std::map<int, std::string> nativeNames;
};

// The playable entries of `folder` (program text; "" is the working folder) in list order.
FolderTracks listFolderTracks(const std::string& folder);

} // namespace streamplayer
