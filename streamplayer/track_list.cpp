#include "track_list.h"

#include "controls.h"
#include "folder_tracks.h"
#include "state.h"

#include "text/characters.h"
#include "text/native_files.h"
#include "toolkit/toolkit.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace streamplayer {
namespace {

std::size_t afterLastSeparator(std::string_view path) {
    const auto separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

} // namespace

std::string folderPart(std::string_view path) {
    return std::string(path.substr(0, afterLastSeparator(path)));
}

std::string fileNamePart(std::string_view path) {
    auto name = path.substr(afterLastSeparator(path));
    if (!name.empty() && name.front() == '"') name.remove_prefix(1);
    return std::string(name.substr(0, name.find('"')));
}

bool isPlayableName(std::string_view name) {
    if (name.size() < 4) return false;
    const std::string ending = text::asciiLowered(name.substr(name.size() - 4));
    constexpr std::array<std::string_view, 3> playable{".wav", ".mp3", ".mid"};
    for (const auto p : playable)
        if (ending == p) return true;
    return false;
}

void listPlaylistFolderAhead() {
    auto& ahead = state().trackListAhead;
    ahead.folder = folderPart(state().chosenFile);
    ahead.tracks =
        std::async(std::launch::async | std::launch::deferred, listFolderTracks, ahead.folder);
}

bool playlistFolderListedAhead() {
    const auto& ahead = state().trackListAhead;
    return ahead.tracks.valid() && ahead.folder == folderPart(state().chosenFile);
}

namespace {

// The folder's tracks: listed ahead when they are for this folder (the window painting
// meanwhile, input waiting), else now.
FolderTracks tracksOf(const std::string& folder) {
    auto& ahead = state().trackListAhead;
    if (!ahead.tracks.valid()) return listFolderTracks(folder);
    auto tracks = std::move(ahead.tracks);
    if (ahead.folder != folder) return listFolderTracks(folder);
    return toolkit::runWhileServing([&tracks] { return tracks.get(); });
}

} // namespace

void scanPlaylistFolder() {
    auto& s = state();
    s.trackCount = 0;
    s.trackNativeNames.clear();
    const std::string folder = folderPart(s.chosenFile);
    toolkit::setText(control::folderLabel, folder);
    toolkit::listClear(control::trackList);
    FolderTracks tracks = tracksOf(folder);
    s.trackCount = int(tracks.names.size());
    s.trackNativeNames = std::move(tracks.nativeNames);
    // All at once: the list lays out once, not once an entry.
    toolkit::listAddAll(control::trackList, std::move(tracks.names));
    // Selecting once at the end leaves the list as selecting after every entry would: the
    // entry is selected as soon as the list holds it, and selecting raises no event.
    if (tracks.listed) toolkit::listSelect(control::trackList, s.trackIndex);
}

std::string entryNativePath(int index) {
    const auto& s = state();
    if (index < 0 || index >= s.trackCount) return {};
    const auto unspelt = s.trackNativeNames.find(index);
    const std::string name = unspelt != s.trackNativeNames.end()
                                 ? unspelt->second
                                 : toolkit::listText(control::trackList, index);
    return toolkit::text(control::folderLabel) + name;
}

} // namespace streamplayer
