#include "track_list.h"

#include "controls.h"
#include "state.h"
#include "track_order.h"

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

// The playable entries of a folder in list order: their names as program text, and the native
// names of those that are no UTF-8 whole, by list index.
struct FolderTracks {
    bool listed = false;
    toolkit::PackedTexts names;
    std::map<int, std::string> nativeNames;
};

FolderTracks listFolderTracks(const std::string& folder) {
    toolkit::PackedTexts found;
    std::map<std::size_t, std::string> unspelt; // by index in `found`
    std::string name;
    FolderTracks tracks;
    tracks.listed = text::listFolderNativeNames(folder, [&](std::string_view native) {
        // A name's last four characters are ASCII in program text exactly when they are in
        // the native name: the name is looked at before it is made program text.
        if (native == "." || native == ".." || !isPlayableName(native)) return;
        name.clear();
        if (!text::appendWellFormedUtf8(name, native)) unspelt.emplace(found.size(), native);
        found.add(name);
    });
    const auto nativeName = [&](std::size_t i) {
        const auto it = unspelt.find(i);
        return it != unspelt.end() ? it->second : std::string(found[i]);
    };
    const std::vector<std::uint32_t> order = listOrder(found, nativeName);
    tracks.names.reserve(found.size(), found.totalBytes());
    for (std::size_t at = 0; at < order.size(); ++at) {
        const auto it = unspelt.find(order[at]);
        if (it != unspelt.end()) tracks.nativeNames.emplace(int(at), std::move(it->second));
        tracks.names.add(found[order[at]]);
    }
    return tracks;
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

void scanPlaylistFolder() {
    auto& s = state();
    s.trackCount = 0;
    s.trackNativeNames.clear();
    const std::string folder = folderPart(s.chosenFile);
    toolkit::setText(control::folderLabel, folder);
    toolkit::listClear(control::trackList);
    FolderTracks tracks = listFolderTracks(folder);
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
